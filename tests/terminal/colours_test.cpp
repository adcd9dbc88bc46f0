// What the terminal is asked to show for a PC cell: colours, renditions,
// the characters it may draw, and the adapter size a terminal gets.
#include "platform/terminal/colours.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/geometry.h"
#include "platform/terminal/monitor.h"
#include "platform/terminal/session.h"
#include "platform/terminal/user_locale.h"

namespace {

using terminal::CellLook;
using terminal::Palette;

std::string Describe(const CellLook& look) {
  std::string text = std::to_string(look.foreground) + "/" + std::to_string(look.background);
  if (look.bold) text += " bold";
  if (look.blink) text += " blink";
  if (look.underline) text += " underline";
  if (look.reverse) text += " reverse";
  if (look.hidden) text += " hidden";
  return text;
}

struct LookCase {
  uint8_t attribute;
  Palette palette;
  const char* expected;  // foreground/background (terminal colours) and renditions
};

// PC colours count blue as bit 0 and red as bit 2, ANSI the other way round.
// clang-format off
constexpr LookCase kLookCases[] = {
    {0x1E, Palette::Sixteen, "11/4"},        // yellow on blue: the page
    {0x5F, Palette::Sixteen, "15/5"},        // bright white on magenta: the status line
    {0x4A, Palette::Sixteen, "10/1"},        // light green on red
    {0x06, Palette::Sixteen, "3/0"},         // brown
    {0x9E, Palette::Sixteen, "11/4 blink"},  // bit 7 blinks
    {0x1E, Palette::Eight, "3/4 bold"},      // bright colours as bold
    {0x07, Palette::Eight, "7/0"},
    {0x1E, Palette::Cube, "227/19"},         // the PC's own shades
    {0x5F, Palette::Cube, "231/127"},
    {0x06, Palette::Cube, "130/16"},         // brown, not dark yellow
    {0x07, Palette::Mono, "-1/-1"},
    {0x70, Palette::Mono, "-1/-1 reverse"},
    {0x0F, Palette::Mono, "-1/-1 bold"},
    {0x01, Palette::Mono, "-1/-1 underline"},
    {0x00, Palette::Mono, "-1/-1 hidden"},
    {0xF0, Palette::Mono, "-1/-1 blink reverse"},
};
// clang-format on

TEST(CellLooks, PcAttributesInTerminalColours) {
  for (const LookCase& c : kLookCases) {
    EXPECT_EQ(Describe(terminal::LookOfAttribute(c.attribute, c.palette)), c.expected)
        << std::hex << "attribute " << int{c.attribute} << " palette "
        << static_cast<int>(c.palette);
  }
}

TEST(CellLooks, PaletteFollowsTheTerminalsColoursAndPairs) {
  EXPECT_EQ(terminal::ChoosePalette(256, 65536), Palette::Cube);
  EXPECT_EQ(terminal::ChoosePalette(256, 64), Palette::Eight);
  EXPECT_EQ(terminal::ChoosePalette(16, 256), Palette::Sixteen);
  EXPECT_EQ(terminal::ChoosePalette(8, 64), Palette::Eight);
  EXPECT_EQ(terminal::ChoosePalette(-1, -1), Palette::Mono);
}

TEST(ShownCharacters, OnlyPrintableSingleColumnCharactersReachTheTerminal) {
  terminal::UseUserLocale();
  struct Row {
    char32_t glyph;
    char32_t shown;
  };
  // clang-format off
  constexpr Row kRows[] = {
      {U'A', U'A'},       {U'ą', U'ą'},           {U'☺', U'☺'},        {U'│', U'│'},
      {0x1B, U'\uFFFD'},  {0x07, U'\uFFFD'},      {0x9B, U'\uFFFD'},   // ESC, BEL, 8-bit CSI
      {0x7F, U'\uFFFD'},  {U'中', U'\uFFFD'},     {0x0301, U'\uFFFD'},  // wide, combining
  };
  // clang-format on
  for (const Row& row : kRows) {
    EXPECT_EQ(static_cast<uint32_t>(terminal::ShownCharacter(row.glyph)),
              static_cast<uint32_t>(row.shown))
        << std::hex << static_cast<uint32_t>(row.glyph);
  }
}

TEST(Geometry, TheAdapterTakesWhatATextModeCanHold) {
  struct Row {
    int rows;
    int columns;
    uint16_t fittedRows;
    uint16_t fittedColumns;
  };
  // clang-format off
  constexpr Row kRows[] = {
      {25, 80, 25, 80},
      {1, 80, 2, 80},        // a text row and the status row at the least
      {300, 100, 256, 100},  // rows in a byte
      {60, 400, 60, 255},    // columns in a byte
      {200, 255, 128, 255},  // 64 KiB of text memory
      {129, 254, 129, 254},  // just fits
  };
  // clang-format on
  for (const Row& row : kRows) {
    const terminal::Geometry geometry = terminal::FitGeometry(row.rows, row.columns);
    EXPECT_EQ(geometry.rows, row.fittedRows) << row.rows << "x" << row.columns;
    EXPECT_EQ(geometry.columns, row.fittedColumns) << row.rows << "x" << row.columns;
  }
}

}  // namespace
