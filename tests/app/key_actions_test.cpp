#include "app/key_actions.h"

#include <gtest/gtest.h>

#include <vector>

#include "letters/letter_tables.h"
#include "platform/pc_facts.h"

namespace docview {
namespace {

struct MoveCase {
  Action action;
  uint16_t top;
  uint16_t lines;
  uint16_t rows;
  uint16_t expected;
};

TEST(KeyActions, NextTopLine) {
  // action, top, lines, rows, expected
  // clang-format off
  const std::vector<MoveCase> cases = {
      {Action::Home,     500, 1000, 24, 0},
      {Action::End,      0,   1000, 24, 976},
      {Action::End,      0,   24,   24, 0},     // a document that fits: line 0 on top
      {Action::End,      0,   10,   24, 0},
      {Action::PageUp,   100, 1000, 24, 76},
      {Action::PageUp,   24,  1000, 24, 0},     // not above textRows: to the top
      {Action::PageUp,   25,  1000, 24, 1},
      {Action::PageDown, 0,   1000, 24, 24},
      {Action::PageDown, 952, 1000, 24, 976},   // 952 + 48 is not below 1000: the last page
      {Action::PageDown, 951, 1000, 24, 975},
      {Action::PageDown, 990, 1000, 24, 976},   // below the last page after a search
      {Action::PageDown, 0,   10,   24, 0},
      {Action::LineUp,   0,   1000, 24, 0},
      {Action::LineUp,   7,   1000, 24, 6},
      {Action::LineDown, 975, 1000, 24, 976},
      {Action::LineDown, 976, 1000, 24, 976},   // the last line is on the bottom row
      {Action::LineDown, 990, 1000, 24, 990},   // past it after a search: stays
      {Action::LineDown, 0,   24,   24, 0},
      {Action::LineDown, 0,   25,   24, 1},
      {Action::Help,     33,  1000, 24, 33},    // no movement
      {Action::PageDown, 0,   12000, 49, 49},
      {Action::End,      0,   12000, 1, 11999},
  };
  // clang-format on
  for (const MoveCase& c : cases) {
    EXPECT_EQ(NextTopLine(c.action, c.top, c.lines, c.rows), c.expected)
        << static_cast<int>(c.action) << " from " << c.top << " in " << c.lines << " lines, "
        << c.rows << " rows";
  }
}

TEST(KeyActions, KeysAndStandards) {
  EXPECT_EQ(ActionOfScanCode(pc::scan::kPageDown), Action::PageDown);
  EXPECT_EQ(ActionOfScanCode(pc::scan::kAltX), Action::Quit);
  EXPECT_EQ(ActionOfScanCode(pc::scan::kShiftF4), Action::NextDocumentStandard);
  EXPECT_EQ(ActionOfScanCode(pc::scan::kLeft), Action::None);
  EXPECT_EQ(ActionOfScanCode(pc::scan::kF1 + 1), Action::None);  // F2

  // Every standard of the screen once, every standard of a document once.
  LetterStandard display = LAT;
  LetterStandard document = LAT;
  for (int press = 1; press <= 8; ++press) {
    display = NextDisplayStandard(display);
    EXPECT_EQ(display == LAT, press == 8) << press;
  }
  for (int press = 1; press <= 7; ++press) {
    document = NextDocumentStandard(document);
    EXPECT_NE(document, ASC);
    EXPECT_EQ(document == LAT, press == 7) << press;
  }
}

}  // namespace
}  // namespace docview
