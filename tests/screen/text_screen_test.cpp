/*
 * Checks the text-screen primitives by writing through them and reading the cells back out of the
 * emulated machine. The fixture makes a machine current when it is constructed, and SetUp then
 * resets the records to 24 text rows of 80 columns, so row 24 is the status row in these tests.
 * The BIOS geometry test builds a machine of its own for each case, because there the adapter
 * configuration is what varies.
 */
#include "screen/text_screen.h"

#include <gtest/gtest.h>

#include "records/records.h"
#include "screen/bios_screen.h"
#include "support/machine_fixture.h"

namespace docview {
namespace {

using testing_support::CurrentMachine;

class TextScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::ResetRecordsForScreen(24, 80); }
  uint8_t Char(uint16_t row, uint16_t column) {
    return emu::CellCharacter(pc_.machine(), row, column);
  }
  uint8_t Attr(uint16_t row, uint16_t column) {
    return emu::CellAttribute(pc_.machine(), row, column);
  }
  CurrentMachine pc_;
};

TEST_F(TextScreenTest, PutCellAtBothCorners) {
  PutCell(0, 'A', 0x1E);
  // Positions count bytes, two to a cell, so the last of 25 x 80 cells starts at 4000 - 2 = 3998,
  // which is row 24, column 79.
  PutCell(2 * 25 * 80 - 2, 'Z', 0x5F);
  EXPECT_EQ(Char(0, 0), 'A');
  EXPECT_EQ(Attr(0, 0), 0x1E);
  EXPECT_EQ(Char(24, 79), 'Z');
  EXPECT_EQ(Attr(24, 79), 0x5F);
  EXPECT_EQ(pc_.machine().offscreenWrites, 0u);
}

TEST_F(TextScreenTest, PutTextWritesAfterThePosition) {
  uint16_t position = 10;
  PutText(position, "abc", 0x70);
  // The position moves on by two before each character: from 10 the letters go to 12, 14 and 16,
  // columns 6 to 8. It ends on the last cell written, so a following call continues right after
  // it.
  EXPECT_EQ(position, 16);
  EXPECT_EQ(Char(0, 5), ' ') << "the cell at the position itself is not written";
  EXPECT_EQ(Char(0, 6), 'a');
  EXPECT_EQ(Char(0, 8), 'c');
  EXPECT_EQ(Attr(0, 8), 0x70);
  PutText(position, "", 0x70);
  EXPECT_EQ(position, 16);
}

TEST_F(TextScreenTest, SetCellAttributeKeepsTheCharacter) {
  PutCell(CellOffset(3, 4, 80), 'q', 0x1E);
  SetCellAttribute(CellOffset(3, 4, 80), 0x0F);
  EXPECT_EQ(Char(3, 4), 'q');
  EXPECT_EQ(Attr(3, 4), 0x0F);
}

TEST_F(TextScreenTest, MenuRowsPaintTheCellsInsideTheFrame) {
  // The printer dialog of an 80 x 25 screen: its top-left cell at row 5, column 25.
  const uint16_t origin = CellOffset(5, 24, 80);
  // Fills beyond both sides of the dialog, so that a highlight one cell too wide would show.
  for (uint16_t column = 20; column < 60; ++column) PutCell(CellOffset(9, column, 80), '#', 0x5F);
  // Item 0 lies four rows below the origin, on row 9, and its highlight runs from column 26 to
  // column 54.
  HighlightMenuRow(origin, 0);
  EXPECT_EQ(Attr(9, 25), 0x5F) << "the frame keeps its attribute";
  EXPECT_EQ(Attr(9, 26), 0x0F);
  EXPECT_EQ(Attr(9, 54), 0x0F);
  EXPECT_EQ(Attr(9, 55), 0x5F);
  EXPECT_EQ(Char(9, 30), '#');
  UnhighlightMenuRow(origin, 0);
  for (uint16_t column = 20; column < 60; ++column) EXPECT_EQ(Attr(9, column), 0x5F) << column;
  // Items are one row apart, so item 8 lands on row 5 + 4 + 8 = 17.
  HighlightMenuRow(origin, 8);
  EXPECT_EQ(Attr(17, 26), 0x0F);
}

TEST_F(TextScreenTest, ClearScreenCoversTheStatusRow) {
  PutCell(CellOffset(24, 79, 80), 'x', 0x5F);
  ClearScreen(0x07);
  for (uint16_t row = 0; row < 25; ++row) {
    for (uint16_t column = 0; column < 80; ++column) {
      // A fatal check ends the test at the first wrong cell instead of reporting up to 2000 of
      // them.
      ASSERT_EQ(Char(row, column), ' ');
      ASSERT_EQ(Attr(row, column), 0x07);
    }
  }
}

TEST_F(TextScreenTest, ScrollMovesOnlyTheTextRows) {
  for (uint16_t row = 0; row < 25; ++row) {
    // Each row carries its own letter, 'a' on row 0 to 'y' on row 24, so a letter found later
    // tells which row it came from.
    PutCell(CellOffset(row, 0, 80), static_cast<uint8_t>('a' + row), 0x1E);
  }
  BiosScrollWindow(kScrollUp, 1, 0x1E, 24, 80);
  EXPECT_EQ(Char(0, 0), 'b');
  EXPECT_EQ(Char(22, 0), 'x');
  EXPECT_EQ(Char(23, 0), ' ');
  EXPECT_EQ(Attr(23, 0), 0x1E);
  EXPECT_EQ(Char(24, 0), 'y') << "the status row stays";
  // Starts from the result of the upward scroll: 'b' goes from row 0 to row 1, and the 'a' already
  // pushed off the top does not return.
  BiosScrollWindow(kScrollDown, 1, 0x1E, 24, 80);
  EXPECT_EQ(Char(0, 0), ' ');
  EXPECT_EQ(Char(1, 0), 'b');
  EXPECT_EQ(Char(24, 0), 'y');
}

struct GeometryCase {
  uint16_t rows;
  uint16_t columns;
  bool fontServices;
  uint16_t expectedRows;
};

TEST(BiosScreen, RowsAndColumnsFromTheBios) {
  // The last case has 50 rows configured but no font services, and the row count falls back to 25
  // while the columns still follow the configuration.
  const GeometryCase cases[] = {
      {25, 80, true, 25}, {43, 80, true, 43}, {50, 132, true, 50}, {50, 80, false, 25}};
  for (const GeometryCase& c : cases) {
    emu::AdapterConfig config;
    config.rows = c.rows;
    config.columns = c.columns;
    config.fontServices = c.fontServices;
    CurrentMachine pc(config);
    EXPECT_EQ(BiosScreenRows(), c.expectedRows);
    EXPECT_EQ(BiosScreenColumns(), c.columns);
  }
}

}  // namespace
}  // namespace docview
