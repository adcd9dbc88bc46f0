// A screen that takes another size (a terminal's window resized), through
// the core's own path on the emulated PC: docview-sim's resize token. The
// page view draws the page for the new size from the same line, as far as
// the movement keys would have it; a popup or a dialog keeps the old
// picture, and the page follows once it closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using testing_support::BiosCalls;
using testing_support::LastLine;
using testing_support::Lines;
using testing_support::Options;
using testing_support::Row;
using testing_support::RunDocview;
using testing_support::TempFile;
using testing_support::View;

struct ResizeCase {
  const char* name;
  const char* keys;  // ends in a snap
  uint16_t rows;
  uint16_t columns;
  const char* topRow;
  const char* lastTextRow;  // row rows - 2
  const char* percent;      // columns 1 to 3 of the status row
};

TEST(Resize, ThePageIsDrawnForTheNewSizeFromTheSameLine) {
  const std::vector<ResizeCase> cases = {
      {"smaller", "Down resize:60x15 snap", 15, 60, "line 1", "line 14", "  1"},
      {"larger", "Down resize:120x40 snap", 40, 120, "line 1", "line 39", "  4"},
      {"at the end, more rows: the last page", "End resize:80x40 snap", 40, 80, "line 961",
       "line 999", "100"},
      {"at the end, fewer rows: the same line", "End resize:80x10 snap", 10, 80, "line 976",
       "line 984", " 98"},
      {"then the keys move by the new page", "resize:80x10 PgDn PgDn snap", 10, 80, "line 18",
       "line 26", "  2"},
      {"two sizes in a row", "resize:30x5 resize:50x8 snap", 8, 50, "line 0", "line 6", "  0"},
      {"and back", "PgDn resize:40x12 resize:80x25 snap", 25, 80, "line 24", "line 47", "  4"},
  };
  for (const ResizeCase& c : cases) {
    const sim::SimResult result = View(Lines(1000, LastLine::Open), std::string(c.keys) + " Esc");
    ASSERT_EQ(result.screens.size(), 1u) << c.name;
    const sim::Screen& screen = result.screens[0];
    EXPECT_EQ(screen.rows, c.rows) << c.name;
    EXPECT_EQ(screen.columns, c.columns) << c.name;
    EXPECT_EQ(Row(screen, 0), c.topRow) << c.name;
    EXPECT_EQ(Row(screen, static_cast<uint16_t>(c.rows - 2)), c.lastTextRow) << c.name;
    EXPECT_EQ(screen.TextRow(static_cast<uint16_t>(c.rows - 1)).substr(1, 3), c.percent) << c.name;
    EXPECT_EQ(screen.AttributeAt(static_cast<uint16_t>(c.rows - 1), 0), 0x5F) << c.name;
    EXPECT_EQ(result.offscreenWrites, 0u) << c.name;
  }
}

// The core measures the screen again as start-up does, and nothing else of
// the BIOS is asked.
TEST(Resize, TheScreenIsMeasuredAgainThroughTheBios) {
  const std::vector<std::string> plain = BiosCalls(View(Lines(50, LastLine::Open), "Esc"));
  std::vector<std::string> resized = BiosCalls(View(Lines(50, LastLine::Open), "resize:60x15 Esc"));
  ASSERT_EQ(resized.size(), plain.size() + 2);
  EXPECT_EQ(std::vector<std::string>(resized.begin(), resized.begin() + plain.size()), plain);
  EXPECT_EQ(resized[plain.size()], "10:1130");
  EXPECT_EQ(resized[plain.size() + 1], "10:0F00");
}

// A popup, the search box and the printer dialog keep the old picture; the
// page takes the new size as soon as they close.
TEST(Resize, APopupOrADialogKeepsTheOldPictureUntilItCloses) {
  const char* const opens[] = {"F1", "F7", "F5"};
  for (const char* open : opens) {
    const sim::SimResult result =
        View(Lines(1000, LastLine::Open), std::string(open) + " resize:60x15 snap Esc snap Esc");
    ASSERT_EQ(result.screens.size(), 2u) << open;
    EXPECT_EQ(result.screens[0].rows, 25) << open;
    EXPECT_EQ(result.screens[0].columns, 80) << open;
    EXPECT_EQ(result.screens[1].rows, 15) << open;
    EXPECT_EQ(result.screens[1].columns, 60) << open;
    EXPECT_EQ(Row(result.screens[1], 13), "line 13") << open;
  }
}

// A hit on show stays on the first row, marked, even where the movement keys
// would not put that line there; and the next search goes on after it.
TEST(Resize, AHitOnShowStaysMarkedAndTheSearchGoesOnAfterIt) {
  const sim::SimResult result = View(Lines(1000, LastLine::Open),
                                     "F7 \"line 99\" Enter snap resize:80x40 snap F7 Enter snap "
                                     "resize:80x30 snap F7 Enter snap Esc");
  ASSERT_EQ(result.screens.size(), 5u);
  const sim::Screen& hit = result.screens[1];
  EXPECT_EQ(hit.rows, 40);
  EXPECT_EQ(Row(hit, 0), "line 99");
  EXPECT_EQ(testing_support::Attrs(hit, 0, 0, 8),
            testing_support::Attrs(result.screens[0], 0, 0, 8))
      << "the hit marked as before";
  EXPECT_EQ(testing_support::Attrs(hit, 0, 0, 8), "5F5F5F5F5F5F5F1E");
  // Line 990 is past the last full page of 29 rows, as a search may put it.
  const sim::Screen& near = result.screens[3];
  EXPECT_EQ(near.rows, 30);
  EXPECT_EQ(Row(near, 0), "line 990");
  EXPECT_EQ(Row(near, 9), "line 999");
  EXPECT_EQ(Row(near, 10), "");
  EXPECT_EQ(testing_support::Attrs(near, 0, 0, 8), "5F5F5F5F5F5F5F1E");
  EXPECT_EQ(Row(result.screens[4], 0), "line 991") << "the search went on after the hit";
}

TEST(Resize, NoMemoryForTheNewPageBuffer) {
  TempFile doc(Lines(3, LastLine::Open));
  sim::SimOptions options = Options({doc.path()}, "resize:255x128 Esc");
  options.memoryLimitBytes = 2048 + 16 + 4096;  // the page of 80 x 25 fits, of 255 x 128 not
  const sim::SimResult result = RunDocview(options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, "Brak pamieci !\n");
  options.keys = "resize:60x15 Esc";
  EXPECT_EQ(RunDocview(options).standardOutput, "") << "a smaller page fits";
}

}  // namespace
