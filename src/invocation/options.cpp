#include "invocation/options.h"

#include <cstdint>
#include <cstring>

#include "invocation/ascii.h"

namespace docview {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// `text` begins with `prefix`, ignoring the case of ASCII letters.
bool StartsWith(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    if (LowerAscii(*text) != *prefix) return false;
  }
  return true;
}

bool Equals(const char* text, const char* option) {
  return StartsWith(text, option) && text[std::strlen(option)] == '\0';
}

// The decimal number at `digits`, up to the first non-digit. A number too
// large for 16 bits stays at the largest width rather than wrapping round.
int16_t ParseDecimal(const char* digits) {
  int32_t value = 0;
  for (; IsDigit(*digits); ++digits) {
    value = value * 10 + (*digits - '0');
    if (value > INT16_MAX) value = INT16_MAX;
  }
  return static_cast<int16_t>(value);
}

}  // namespace

Argument ClassifyArgument(const char* text) {
  // A Unix path such as /tmp/a.txt begins like an option; no option has a
  // second slash, so such an argument is always a file name.
  if (text[0] != '\0' && std::strchr(text + 1, '/') != nullptr) return {ArgumentKind::FileName, 0};
  if (Equals(text, "/g")) return {ArgumentKind::FontOff, 0};
  if (StartsWith(text, "/t")) {
    if (IsDigit(text[2])) return {ArgumentKind::TabWidth, ParseDecimal(text + 2)};
    return {ArgumentKind::Ignored, 0};
  }
  if (Equals(text, "/v") || Equals(text, "/?")) return {ArgumentKind::Version, 0};
  if (StartsWith(text, "/lpt")) {
    if (IsDigit(text[4])) {
      return {ArgumentKind::PrinterPort, static_cast<int16_t>(text[4] - '0' - 1)};
    }
    return {ArgumentKind::Ignored, 0};
  }
  if (Equals(text, "/m")) return {ArgumentKind::Monochrome, 0};
  return {ArgumentKind::FileName, 0};
}

}  // namespace docview
