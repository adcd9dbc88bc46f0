/*
 * Runs byte strings through the converter and compares the output byte for byte. A helper feeds a
 * text in one piece and then finishes it; the last test also cuts the same text into small blocks
 * and expects the same output. The first test works from the letter tables and the 256 byte
 * values, the others from hand-written cases. State is carried from block to block, so each
 * conversion builds its own converter and calls Finish once, after the last block.
 */
#include "platform/emulated/transcoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "letters/letter_tables.h"
#include "support/code_pages.h"

namespace emu {
namespace {

using testing_support::Latin2;
using testing_support::ToCodePage;

// Finish has to come last: a text ending in E2 80 could still go on, and until then nothing tells
// that the sequence is cut.
std::string Convert(Encoding from, Encoding to, const std::string& text,
                    Replacement replacement = Replacement::StandIns) {
  Transcoder transcoder(from, to, replacement);
  std::string out;
  transcoder.Convert(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out);
  transcoder.Finish(out);
  return out;
}

std::string EveryByte() {
  std::string bytes;
  for (int code = 0; code < 256; ++code) bytes += static_cast<char>(code);
  return bytes;
}

// strchr also finds the terminating zero, so without the first test the zero byte would count as a
// letter of each standard.
bool IsLetterOf(uint8_t standard, int code) {
  return code != 0 && std::strchr(docview::LetterTables[standard], code) != nullptr;
}

// Each of the 256 bytes, from each standard into each other one and back.
TEST(Transcoder, BetweenTwoStandardsLettersConvertAndEveryByteComesBack) {
  const std::string bytes = EveryByte();
  for (uint8_t from = docview::LAT; from <= docview::WIN; ++from) {
    for (uint8_t to = docview::LAT; to <= docview::WIN; ++to) {
      SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
      const std::string there = Convert(Encoding(from), Encoding(to), bytes);
      // Stops on a wrong length, since the checks below index `there` by codes up to 255.
      ASSERT_EQ(there.size(), bytes.size());
      // Coming back whole means that no two bytes share an output byte: a code that is a letter
      // only in the target has to move elsewhere to make room.
      EXPECT_EQ(Convert(Encoding(to), Encoding(from), there), bytes);
      for (uint16_t i = 0; i < docview::kPolishLetterCount; ++i) {
        // The cast keeps letters above 7Fh from becoming negative indexes where char is signed.
        EXPECT_EQ(there[static_cast<uint8_t>(docview::LetterTables[from][i])],
                  docview::LetterTables[to][i]);
      }
      for (int code = 0; code < 256; ++code) {
        // what is a letter of neither standard is left as it is...
        if (!IsLetterOf(from, code) && !IsLetterOf(to, code)) {
          EXPECT_EQ(there[code], bytes[code]);
        }
        // ...and nothing that was no letter becomes one
        if (!IsLetterOf(from, code)) {
          EXPECT_FALSE(IsLetterOf(to, static_cast<uint8_t>(there[code])));
        }
      }
    }
  }
}

TEST(Transcoder, ConversionsIntoAndOutOfLatin2) {
  struct Case {
    const char* name;
    Encoding from;
    Encoding to;
    std::string text;
    std::string expected;
  };
  // The length may change: an ellipsis becomes three dots, while 日本, six bytes, becomes two
  // question marks, one a character. Malformed UTF-8 goes through byte for byte, but 81h, which
  // Windows 1250 lacks, becomes U+FFFD.
  const Case cases[] = {
      {"UTF-8 letters", Encoding::Utf8, Encoding::LAT, "Zażółć gęślą jaźń",
       Latin2("Zażółć gęślą jaźń")},
      {"UTF-8 stand-ins", Encoding::Utf8, Encoding::LAT, "„a” – b — c… d\u00A0e",
       "\"a\" - b - c... d e"},
      {"no stand-in", Encoding::Utf8, Encoding::LAT, "日本 x", "?? x"},
      {"a byte order mark shows nothing", Encoding::Utf8, Encoding::LAT, "\xEF\xBB\xBFok", "ok"},
      {"line ends as they are", Encoding::Utf8, Encoding::LAT, "a\r\nb\nc\r", "a\r\nb\nc\r"},
      {"a stray lead keeps its byte", Encoding::Utf8, Encoding::LAT, "a\xC5 b", "a\xC5 b"},
      {"an overlong form keeps its bytes", Encoding::Utf8, Encoding::LAT, "\xC0\xAF", "\xC0\xAF"},
      {"a surrogate keeps its bytes", Encoding::Utf8, Encoding::LAT, "\xED\xA0\x80",
       "\xED\xA0\x80"},
      {"past 10FFFFh keeps its bytes", Encoding::Utf8, Encoding::LAT, "\xF4\x90\x80\x80",
       "\xF4\x90\x80\x80"},
      {"a sequence cut by the end", Encoding::Utf8, Encoding::LAT, "x\xE2\x80", "x\xE2\x80"},
      {"ISO-8859-2 letters", Encoding::Iso88592, Encoding::LAT,
       ToCodePage("Łódź, ŻÓŁW", "ISO-8859-2"), Latin2("Łódź, ŻÓŁW")},
      {"an ISO-8859-2 C1 control", Encoding::Iso88592, Encoding::LAT, "\x85", "?"},
      {"Latin 2 into UTF-8, controls as they are", Encoding::LAT, Encoding::Utf8,
       "\x01\x1B\x7F" + Latin2("ż╚"), "\x01\x1B\x7Fż╚"},
      {"Mazovia: code page 437 around the letters", Encoding::MAZ, Encoding::Utf8,
       "\xD1\xB5\x85\x86", "╤╡àą"},
      {"Windows 1250, a code it lacks", Encoding::WIN, Encoding::Utf8, "\x84\x94\x81\xB9",
       "„”\uFFFDą"},
      {"into Mazovia: á would be its Ź", Encoding::Utf8, Encoding::MAZ, "áą", "a\x86"},
      {"into ISO-8859-2", Encoding::Utf8, Encoding::Iso88592, "«ż»\u00A0",
       "\"" + ToCodePage("ż", "ISO-8859-2") + "\" "},
      {"UTF-8 into UTF-8 as it is", Encoding::Utf8, Encoding::Utf8, "ż\xC5", "ż\xC5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(c.from, c.to, c.text), c.expected) << c.name;
  }
}

TEST(Transcoder, NamesTakeAQuestionMarkForEachMissingCharacterOrStrayByte) {
  // The ellipsis takes one mark here and not three dots, 日 one for its three bytes, and the stray
  // C5 one instead of keeping its byte: three marks before ".txt".
  EXPECT_EQ(Convert(Encoding::Utf8, Encoding::LAT, "Źródła…日\xC5.txt", Replacement::QuestionMarks),
            Latin2("Źródła") + "???.txt");
}

// However the input is cut into blocks, the output is the same.
TEST(Transcoder, BlocksOfAnySizeGiveTheSameText) {
  // Holds sequences of two, three and four bytes and a lone lead at the end; in blocks of one byte
  // the four-byte one is spread over four calls.
  const std::string text = "Zażółć „gęślą” jaźń… 日\xC5\x80\xE2\x82\xAC\xF0\x9F\x98\x80 koniec\xE2";
  for (const Encoding to : {Encoding::LAT, Encoding::MAZ, Encoding::Iso88592}) {
    const std::string whole = Convert(Encoding::Utf8, to, text);
    for (size_t block = 1; block <= 5; ++block) {
      Transcoder transcoder(Encoding::Utf8, to);
      std::string out;
      for (size_t at = 0; at < text.size(); at += block) {
        const size_t length = std::min(block, text.size() - at);
        transcoder.Convert(reinterpret_cast<const uint8_t*>(text.data() + at), length, out);
      }
      transcoder.Finish(out);
      EXPECT_EQ(out, whole) << "blocks of " << block;
    }
  }
}

}  // namespace
}  // namespace emu
