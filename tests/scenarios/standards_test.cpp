// A document opened in its own standard (--standard): the first screen is
// the one Shift-F4 would have led to, the cut notice still comes, and
// ISO-8859-2 and UTF-8 documents read as Latin 2 ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "letters/letter_tables.h"
#include "platform/emulated/standard_names.h"
#include "support/code_pages.h"
#include "support/harness.h"

namespace {

using testing_support::Latin2;
using testing_support::Options;
using testing_support::Row;
using testing_support::RunDocview;
using testing_support::TempFile;

const char* const kLine = "Zażółć gęślą jaźń. ZAŻÓŁĆ GĘŚLĄ JAŹŃ.";

std::string InStandard(const std::string& utf8, uint8_t standard) {
  std::string text = Latin2(utf8);
  docview::ConvertLetters(text.data(), docview::LetterTables[docview::LAT],
                          docview::LetterTables[standard]);
  return text;
}

sim::SimResult RunWith(const std::string& path, const std::string& keys, const char* standard) {
  sim::SimOptions options = Options({path}, keys);
  if (standard != nullptr) {
    emu::StandardChoice choice;
    EXPECT_TRUE(emu::ParseStandardName(standard, choice));
    options.documentStandard = choice;
  }
  return RunDocview(options);
}

void ExpectSameScreen(const sim::Screen& shown, const sim::Screen& expected) {
  EXPECT_EQ(shown.characters, expected.characters);
  EXPECT_EQ(shown.attributes, expected.attributes);
}

// --standard N shows, from the first screen on, what Shift-F4 pressed up to
// N shows without it, and Shift-F4 steps on from there.
TEST(Standards, TheFirstScreenIsTheOneShiftF4WouldLeadTo) {
  const struct {
    const char* name;
    uint8_t standard;
    const char* status;
  } cases[] = {{"maz", docview::MAZ, "MAZ→LAT"},
               {"DHN", docview::DHN, "DHN→LAT"},
               {"windows-1250", docview::WIN, "WIN→LAT"}};
  for (const auto& c : cases) {
    const TempFile document(InStandard(std::string(kLine) + "\r\n", c.standard));
    const sim::SimResult asked = RunWith(document.path(), "snap ShiftF4 snap Esc", c.name);
    std::string presses;
    for (uint8_t i = 0; i < c.standard; ++i) presses += "ShiftF4 ";
    const sim::SimResult pressed =
        RunWith(document.path(), presses + "snap ShiftF4 snap Esc", nullptr);
    ASSERT_EQ(asked.screens.size(), 2u) << c.name;
    ASSERT_EQ(pressed.screens.size(), 2u) << c.name;
    EXPECT_EQ(Row(asked.screens[0], 0), kLine) << c.name;
    EXPECT_NE(asked.screens[0].TextRow(24).find(c.status), std::string::npos) << c.name;
    ExpectSameScreen(asked.screens[0], pressed.screens[0]);
    ExpectSameScreen(asked.screens[1], pressed.screens[1]);
  }
}

// Shift-F4 pressed before the first screen would close the cut notice; the
// standard named at start does not.
TEST(Standards, ACutDocumentInItsStandardStillShowsTheCutNotice) {
  std::string lines;
  for (int i = 0; i < 12100; ++i) lines += std::string(kLine) + "\r\n";
  const TempFile document(InStandard(lines, docview::MAZ));
  const sim::SimResult result = RunWith(document.path(), "snap Esc snap Esc", "mazovia");
  ASSERT_EQ(result.screens.size(), 2u);
  const sim::Screen& first = result.screens[0];
  bool notice = false;
  for (uint16_t row = 0; row < 24; ++row) {
    notice = notice || Row(first, row).find("widać tylko pierwsze 12000") != std::string::npos;
  }
  EXPECT_TRUE(notice);
  EXPECT_NE(first.TextRow(24).find("MAZ→LAT"), std::string::npos);
  EXPECT_EQ(Row(result.screens[1], 0), kLine);
}

TEST(Standards, IsoAndUtf8DocumentsAreShownAsLatin2Ones) {
  const std::string text = std::string(kLine) + "\r\n„Cytat” – i dalej…\r\n";
  const std::vector<std::string> shown = {kLine, "\"Cytat\" - i dalej...", ""};
  const TempFile utf8(text);
  const TempFile iso(testing_support::ToCodePage(std::string(kLine) + "\n", "ISO-8859-2"));
  for (const char* standard : {"utf-8", "auto"}) {
    const sim::SimResult result = RunWith(utf8.path(), "snap Esc", standard);
    ASSERT_EQ(result.screens.size(), 1u) << standard;
    for (size_t row = 0; row < shown.size(); ++row) {
      EXPECT_EQ(Row(result.screens[0], static_cast<uint16_t>(row)), shown[row]) << standard;
    }
    EXPECT_NE(result.screens[0].TextRow(24).find("LAT→LAT"), std::string::npos);
  }
  const sim::SimResult result = RunWith(iso.path(), "snap Esc", "auto");
  ASSERT_EQ(result.screens.size(), 1u);
  EXPECT_EQ(Row(result.screens[0], 0), kLine);
}

// The document carried in the program's own file is shown as it was put
// there, whatever standard the files are named in.
TEST(Standards, TheCarriedDocumentKeepsItsOwn) {
  std::string exe = "MZ";
  exe += std::string{char(100), 0, 1, 0};  // one 512-byte page
  exe += std::string(506, '\0') + Latin2(std::string(kLine) + "\r\n");
  const TempFile carrier(exe, "viewer.exe");
  sim::SimOptions options = Options({}, "snap Esc");
  options.executablePath = carrier.path();
  emu::StandardChoice choice;
  ASSERT_TRUE(emu::ParseStandardName("maz", choice));
  options.documentStandard = choice;
  const sim::SimResult result = RunDocview(options);
  ASSERT_EQ(result.screens.size(), 1u);
  EXPECT_EQ(Row(result.screens[0], 0), kLine);
  EXPECT_NE(result.screens[0].TextRow(24).find("LAT→LAT│ Plik: WBUDOWANY"), std::string::npos);
}

}  // namespace
