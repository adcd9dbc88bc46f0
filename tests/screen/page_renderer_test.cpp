/*
 * Draws pages into an emulated PC's video memory and reads single cells back to check search marks
 * and partial redraws. SetUp resets the shared `state` record; a search test then fills in its
 * fields, lays lines out with Page and calls DrawPage, which both reads and changes those fields.
 * The search has to be set before the draw, because a draw uses up the hit.
 */
#include "screen/page_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/records.h"
#include "support/machine_fixture.h"

namespace docview {
namespace {

using testing_support::CurrentMachine;

class PageRendererTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::ResetRecordsForScreen(24, 80); }
  // A page buffer holding `lines` as the page reader lays them out.
  static std::vector<char> Page(const std::vector<std::string>& lines) {
    // Each line is copied with its NUL and the next starts right after it, so "no" takes 3 bytes.
    // The zero fill makes whatever follows the last given line read as empty strings.
    std::vector<char> page(24 * 80 + 1024, '\0');
    char* at = page.data();
    for (const std::string& line : lines) {
      std::memcpy(at, line.c_str(), line.size() + 1);
      at += line.size() + 1;
    }
    return page;
  }
  uint8_t Attr(uint16_t row, uint16_t column) {
    return emu::CellAttribute(pc_.machine(), row, column);
  }
  uint8_t Char(uint16_t row, uint16_t column) {
    return emu::CellCharacter(pc_.machine(), row, column);
  }
  CurrentMachine pc_;
};

TEST_F(PageRendererTest, HitMarkedOnceAndTabsInsideItStayText) {
  std::strcpy(state.searchText, "a\tb");
  state.searchHit = true;
  std::vector<std::string> lines(24, " ");
  lines[0] = "xa\tbc";
  std::vector<char> page = Page(lines);
  DrawPage(page.data(), 0, 24, "doc", DrawRegion::FullPage);
  const uint8_t expected[] = {0x1E, 0x5F, 0x1E, 0x1E, 0x5F, 0x1E};  // x a (tab: 2 cells) b c
  for (uint16_t column = 0; column < 6; ++column) {
    EXPECT_EQ(Attr(0, column), expected[column]) << column;
  }
  EXPECT_EQ(Char(0, 4), 'b');
  EXPECT_FALSE(state.searchHit);
  EXPECT_FALSE(state.searchFromTop) << "the next search starts after the top line";

  // searchText still holds the same text, but the first drawing cleared searchHit, so this one has
  // nothing to mark.
  page = Page(lines);
  DrawPage(page.data(), 0, 24, "doc", DrawRegion::FullPage);
  EXPECT_EQ(Attr(0, 1), 0x1E) << "the next drawing shows no mark";
  EXPECT_TRUE(state.searchFromTop);
}

TEST_F(PageRendererTest, HitNotInTheFirstLineMarksNothing) {
  std::strcpy(state.searchText, "zz");
  state.searchHit = true;
  std::vector<std::string> lines(24, "zz");
  lines[0] = "no";
  std::vector<char> page = Page(lines);
  DrawPage(page.data(), 0, 24, "doc", DrawRegion::FullPage);
  EXPECT_EQ(Attr(1, 0), 0x1E) << "only the first line is looked at";
}

TEST_F(PageRendererTest, SingleRowRegionsDrawOnlyTheirRowAndTheStatus) {
  for (const auto& [region, row] :
       {std::pair{DrawRegion::TopRow, 0}, std::pair{DrawRegion::BottomRow, 23}}) {
    // The count starts over for each region: 160 is two rows of 80 cells, the region's row and the
    // status row.
    pc_.machine().videoStores = 0;
    std::vector<char> page = Page({"only"});
    DrawPage(page.data(), 5, 100, "doc", region);
    EXPECT_EQ(Char(static_cast<uint16_t>(row), 0), 'o');
    EXPECT_EQ(pc_.machine().videoStores, 160u);
  }
}

}  // namespace
}  // namespace docview
