#include "letters/standard_detector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "letters/letter_tables.h"
#include "support/code_pages.h"

namespace docview {
namespace {

using Detected = DetectedStandard;

constexpr const char* kNames[] = {"LAT", "MAZ", "DHN",        "CSK",   "CFR",
                                  "MVX", "WIN", "ISO-8859-2", "UTF-8", "none"};

const char* NameOf(Detected standard) {
  return kNames[static_cast<int>(standard)];
}

Detected Detect(const std::string& sample) {
  return DetectLetterStandard(reinterpret_cast<const uint8_t*>(sample.data()),
                              static_cast<uint32_t>(sample.size()));
}

// `utf8` as a document in `standard`: the code pages through iconv, the
// other five DOS standards as code page 852 with the letters moved.
std::string Written(const std::string& utf8, Detected standard) {
  switch (standard) {
    case Detected::Utf8:
      return utf8;
    case Detected::Iso88592:
      return testing_support::ToCodePage(utf8, "ISO-8859-2");
    case Detected::WIN:
      return testing_support::ToCodePage(utf8, "CP1250");
    default: {
      std::string text = testing_support::Latin2(utf8);
      ConvertLetters(text.data(), LetterTables[LAT], LetterTables[static_cast<int>(standard)]);
      return text;
    }
  }
}

constexpr Detected kEncodings[] = {Detected::LAT, Detected::MAZ,      Detected::DHN,
                                   Detected::CSK, Detected::CFR,      Detected::MVX,
                                   Detected::WIN, Detected::Iso88592, Detected::Utf8};

// Short texts of the kinds docview is for, each with enough letters to tell
// every encoding apart.
constexpr const char* kPolishTexts[] = {
    "Zażółć gęślą jaźń.",
    "Proszę sprawdzić, czy drukarka jest włączona i czy ma papier.",
    "Wszystkie zmiany zostaną zapisane dopiero po naciśnięciu klawisza Enter.",
    "Źródło: Główny Urząd Statystyczny, Łódź 1994. Ściśle tajne.",
    "Rozdział 3. Opis programu\r\n\r\nProgram służy do przeglądania dokumentów.\r\n",
};

TEST(DetectLetterStandard, FindsEveryEncodingOfPolishText) {
  for (const char* text : kPolishTexts) {
    for (Detected encoding : kEncodings) {
      EXPECT_STREQ(NameOf(Detect(Written(text, encoding))), NameOf(encoding)) << text;
    }
  }
}

struct EdgeCase {
  const char* name;
  std::string sample;
  std::initializer_list<Detected> accepted;
};

std::string Repeated(const std::string& piece, size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += piece;
  text.resize(bytes);
  return text;
}

TEST(DetectLetterStandard, EdgeCases) {
  const std::string zazolc = "Zażółć gęślą jaźń";
  // A frame of code page 437/852 box drawing: ┌──┐ │ │ └──┘ ╔═╗ ║ ╚═╝ ░▒▓█
  const std::string frame =
      "\xDA\xC4\xC4\xBF\r\n\xB3  \xB3\r\n\xC0\xC4\xC4\xD9\r\n\xC9\xCD\xBB\xBA\xC8\xCD\xBC"
      "\xB0\xB1\xB2\xDB\r\n";
  const EdgeCase cases[] = {
      {"empty sample", "", {Detected::NoPolishLetters}},
      {"plain ASCII",
       "Plain ASCII text, with no letters beyond it.\r\n",
       {Detected::NoPolishLetters}},
      {"only box drawing", frame, {Detected::NoPolishLetters}},
      {"Latin 2 text in a frame",
       frame + Written("Dokument został zapisany.", Detected::LAT),
       {Detected::LAT}},
      {"Mazovia text in a frame",
       frame + Written("Dokument został zapisany.", Detected::MAZ),
       {Detected::MAZ}},
      {"UTF-8 cut inside its last character", zazolc.substr(0, 4), {Detected::Utf8}},
      {"UTF-8 starting inside a character", zazolc.substr(3), {Detected::Utf8}},
      {"UTF-8 with one stray byte among many letters",
       Repeated(zazolc + " ", 400) + "\xA5" + Repeated(zazolc + " ", 400),
       {Detected::Utf8}},
      // In Windows 1250 │ would be ł: bars that stand apart are box drawing.
      {"a table ruled with bars",
       "\xB3 101 \xB3 A \xB3\r\n\xB3 102 \xB3 B \xB3\r\n",
       {Detected::NoPolishLetters}},
      // A2h is ó in LAT, MAZ and MVX, ę in CSK: ó, not ę, comes before w.
      {"one ó among English words",
       Written("See the list of files (plików) in the manual.", Detected::LAT),
       {Detected::LAT, Detected::MAZ, Detected::MVX}},
      // A3h and CAh are ł and a box corner in CSK, Ł and Ę in Windows 1250.
      {"a heading in capitals", Written("BŁĘDY", Detected::WIN), {Detected::WIN}},
      // In Windows 1250 ĘŚ is CAh 8Ch, the UTF-8 of an IPA letter.
      {"capitals whose ĘŚ happens to be valid UTF-8",
       Written("Dodatek A. CZĘŚCI ZAMIENNE", Detected::WIN),
       {Detected::WIN}},
      // Only capitals that DHN, CSK and Cyfromat put at the same codes.
      {"capitals DHN, CSK and Cyfromat share",
       Written("SPIS TREŚCI", Detected::CFR),
       {Detected::DHN, Detected::CSK, Detected::CFR}},
      {"bytes past the sample's limit are not read",
       Repeated("ASCII ", kDetectionSampleBytes) + Written(zazolc, Detected::MAZ),
       {Detected::NoPolishLetters}},
  };
  for (const EdgeCase& c : cases) {
    const Detected found = Detect(c.sample);
    bool accepted = false;
    for (Detected standard : c.accepted) accepted = accepted || found == standard;
    EXPECT_TRUE(accepted) << c.name << ": found " << NameOf(found);
  }
}

}  // namespace
}  // namespace docview
