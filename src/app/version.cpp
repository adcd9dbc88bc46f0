/*
 * Completes the version text and prints it, alone or with the option summary. CompleteVersionText
 * extends the caller's buffer in place, number by number, and the print functions expect the
 * finished text. It starts at the terminating zero, so a second call on the same buffer would
 * append everything again.
 */
#include "app/version.h"

#include <cstdio>
#include <cstring>

namespace docview {

namespace {

// Writes `value` in decimal at `at` and returns the end.
char* AppendDecimal(char* at, uint16_t value) {
  // Five digits are enough for 65535, the largest 16-bit value.
  char digits[5];
  int count = 0;
  // Digits come out lowest first: 72 is stored as 2, 7 and then copied in reverse. Testing after
  // the first pass lets 0 still give one digit.
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value = static_cast<uint16_t>(value / 10);
  } while (value != 0);
  while (count > 0) *at++ = digits[--count];
  *at = '\0';
  // Points at the terminating zero, which the caller's next character overwrites.
  return at;
}

constexpr const char* kUsageLines[] = {
    "Parametry: /g -wylacza generator znakow standardu Latin 2",
    "           /v -podaje informacje o wersji i parametrach",
    "           /? -jak wyzej",
    "           /m -uruchamia program w wersji monochromatycznej",
    "           /tn   -zmienia dlugosc tabulacji na 'n' znakow (domyslnie 4)",
    "           /LPTn -zmienia port drukarki na 'n' (domyslnie 1.)",
};

}  // namespace

// The buffer needs room for 18 characters and a zero beyond the text it already holds.
void CompleteVersionText(char* text) {
  char* at = text + std::strlen(text);
  at = AppendDecimal(at, kVersionMajor);
  *at++ = '.';
  at = AppendDecimal(at, kVersionMinor);
  *at++ = '.';
  at = AppendDecimal(at, kVersionRelease);
  *at++ = ' ';
  std::memcpy(at, kBuildDate, std::strlen(kBuildDate) + 1);
}

void PrintVersion(const char* versionText) {
  std::puts("docview - przegladarka dokumentow");
  std::puts(versionText);
}

void PrintVersionAndOptions(const char* versionText) {
  PrintVersion(versionText);
  for (const char* line : kUsageLines) std::puts(line);
}

}  // namespace docview
