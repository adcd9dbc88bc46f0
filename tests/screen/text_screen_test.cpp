/*
 * Writes, clears and scrolls cells on an emulated 25 x 80 screen, then reads characters and
 * attributes back from video memory. The fixture's machine is made current before SetUp resets the
 * records to 24 text rows, which leaves row 24 as the status row. The last test does without the
 * fixture, since it needs a machine of its own for each screen size.
 */
#include "screen/text_screen.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/pc_facts.h"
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

TEST_F(TextScreenTest, CellsLandWhereTheyAreSaidToAndNeverOffTheScreen) {
  PutCellAt(0, 0, 'A', 0x1E);
  PutCellAt(24, 79, 'Z', 0x5F);
  // Taken as plain offsets, column 80 of row 0 would be cell 80, the first of row 1, and column 80
  // of row 24 would be cell 2000, just past the screen. Such writes must be dropped, not wrapped.
  for (const auto& [row, column] : {std::pair{-1, 0}, {0, -1}, {25, 0}, {0, 80}, {24, 80}}) {
    PutCellAt(row, column, '!', 0x70);
    SetCellAttributeAt(row, column, 0x70);
  }
  // Columns 77 to 79 take x, y and z, with z replacing the Z put there before; w has no cell left.
  PutTextAt(24, 77, "xyzw", 0x70);
  EXPECT_EQ(Char(0, 0), 'A');
  EXPECT_EQ(Attr(0, 0), 0x1E);
  EXPECT_EQ(Char(24, 77), 'x');
  EXPECT_EQ(Char(24, 79), 'z');
  EXPECT_EQ(Attr(24, 79), 0x70);
  EXPECT_EQ(Char(1, 0), ' ') << "the row after the last is not the next row's start";
  EXPECT_EQ(pc_.machine().offscreenWrites, 0u);
}

TEST_F(TextScreenTest, SetCellAttributeKeepsTheCharacter) {
  PutCellAt(3, 4, 'q', 0x1E);
  SetCellAttributeAt(3, 4, 0x0F);
  EXPECT_EQ(Char(3, 4), 'q');
  EXPECT_EQ(Attr(3, 4), 0x0F);
}

TEST_F(TextScreenTest, ClearScreenCoversTheStatusRow) {
  PutCellAt(24, 79, 'x', 0x5F);
  ClearScreen(0x07);
  for (uint16_t row = 0; row < 25; ++row) {
    for (uint16_t column = 0; column < 80; ++column) {
      ASSERT_EQ(Char(row, column), ' ');
      ASSERT_EQ(Attr(row, column), 0x07);
    }
  }
}

TEST_F(TextScreenTest, ScrollMovesOnlyTheTextRows) {
  for (uint16_t row = 0; row < 25; ++row) {
    PutCellAt(row, 0, static_cast<uint8_t>('a' + row), 0x1E);
  }
  // Row r held 'a' + r, so row 22 now shows row 23's 'x', and the freed row 23 is blank in the
  // given attribute.
  BiosScrollWindow(pc::video::kScrollUp, 1, 0x1E, 24, 80);
  EXPECT_EQ(Char(0, 0), 'b');
  EXPECT_EQ(Char(22, 0), 'x');
  EXPECT_EQ(Char(23, 0), ' ');
  EXPECT_EQ(Attr(23, 0), 0x1E);
  EXPECT_EQ(Char(24, 0), 'y') << "the status row stays";
  BiosScrollWindow(pc::video::kScrollDown, 1, 0x1E, 24, 80);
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
  // With fontServices off the row count is 25 although the adapter has 50 rows.
  const GeometryCase cases[] = {
      {25, 80, true, 25}, {43, 80, true, 43}, {50, 132, true, 50}, {50, 80, false, 25}};
  for (const GeometryCase& c : cases) {
    emu::AdapterConfig config;
    config.rows = c.rows;
    config.columns = c.columns;
    config.fontServices = c.fontServices;
    // Built inside the loop so that the previous machine is gone before the next becomes current:
    // the destructor sets the current machine to null.
    CurrentMachine pc(config);
    EXPECT_EQ(BiosScreenRows(), c.expectedRows);
    EXPECT_EQ(BiosScreenColumns(), c.columns);
  }
}

}  // namespace
}  // namespace docview
