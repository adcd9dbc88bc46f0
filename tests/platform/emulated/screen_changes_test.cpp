// The adapter's record of changed cells: every path that stores into the
// visible page marks what it stored, and no more than that in the plain
// cases, so that a front end can look at the marked cells only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/emulated/font_catalogue.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/rom_font.h"
#include "platform/pc.h"
#include "platform/pc_facts.h"
#include "support/machine_fixture.h"

namespace emu {
namespace {

using testing_support::CurrentMachine;

constexpr uint16_t kRows = 25;
constexpr uint16_t kColumns = 80;

// The byte offset of a cell's character; its attribute is the byte after. Row 3, column 7 gives (3
// * 80 + 7) * 2 = 494. Row 25, column 0 gives 4000, the first byte past the visible page.
uint16_t CellOffset(uint16_t row, uint16_t column) {
  return static_cast<uint16_t>((row * kColumns + column) * 2);
}

// Taking the changes also clears the record, so a second call with no store between reports
// nothing. The tests call it once at the start to discard the first look, which marks the whole
// screen.
ScreenChanges Take(Machine& machine) {
  ScreenChanges changes;
  TakeScreenChanges(machine, changes);
  return changes;
}

// The rows with changes, as (row, first, last).
struct Marked {
  uint16_t row;
  uint16_t first;
  // Inclusive, as first is: a single changed cell has first equal to last, and a full row is 0 to
  // 79.
  uint16_t last;
  bool operator==(const Marked&) const = default;
};

// Rows without changes are left out, so comparing the whole list also proves that no other row was
// marked.
std::vector<Marked> MarkedRows(const ScreenChanges& changes) {
  std::vector<Marked> marked;
  for (size_t row = 0; row < changes.rows.size(); ++row) {
    if (changes.rows[row].Any()) {
      marked.push_back(
          {static_cast<uint16_t>(row), changes.rows[row].first, changes.rows[row].last});
    }
  }
  return marked;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Marked; failed comparisons then print rows and columns.
void PrintTo(const Marked& marked, std::ostream* out) {
  *out << "row " << marked.row << " columns " << marked.first << ".." << marked.last;
}

TEST(ScreenChanges, TheFirstLookIsTheWholeScreenThenOnlyWhatChanged) {
  CurrentMachine pc;
  const ScreenChanges first = Take(pc.machine());
  EXPECT_TRUE(first.wholeScreen);
  ASSERT_EQ(first.rows.size(), kRows);
  EXPECT_EQ(MarkedRows(first).size(), kRows);
  EXPECT_EQ(MarkedRows(first).back(), (Marked{24, 0, 79}));

  const ScreenChanges none = Take(pc.machine());
  EXPECT_FALSE(none.any);
  EXPECT_FALSE(none.wholeScreen);
  EXPECT_EQ(none.rows.size(), kRows);
  EXPECT_TRUE(MarkedRows(none).empty());
}

struct StoreCase {
  const char* what;
  // A plain function pointer, so the lambdas can capture nothing. They reach the machine through
  // the pc:: calls, and a CurrentMachine must exist when they run.
  void (*store)();
  std::vector<Marked> marked;
};

TEST(ScreenChanges, StoresMarkTheCellsTheyReach) {
  // Two cases turn on where a word's high byte lands. The attribute of row 5, column 79 is at
  // offset 959, so the high byte goes to 960, the first cell of row 6. At offset FFFFh the low
  // byte is far past the page and the high byte wraps to offset 0, so only the first cell is
  // marked.
  const StoreCase cases[] = {
      {"a word at a cell",
       [] { pc::PokeWord(pc::kColourTextSegment, CellOffset(3, 7), 0x1E41); },
       {{3, 7, 7}}},
      {"an attribute byte",
       [] { pc::PokeByte(pc::kColourTextSegment, CellOffset(4, 79) + 1, 0x70); },
       {{4, 79, 79}}},
      {"cells of one row, kept as one range",
       [] {
         pc::PokeWord(pc::kColourTextSegment, CellOffset(2, 40), 0x0741);
         // Stored to the left of the first one, so the range has to grow backwards. It becomes 10
         // to 40, and the untouched columns between are marked with it.
         pc::PokeWord(pc::kColourTextSegment, CellOffset(2, 10), 0x0742);
         pc::PokeWord(pc::kColourTextSegment, CellOffset(9, 0), 0x0743);
       },
       {{2, 10, 40}, {9, 0, 0}}},
      {"a word across a row's end",
       [] { pc::PokeWord(pc::kColourTextSegment, CellOffset(5, 79) + 1, 0x4142); },
       {{5, 79, 79}, {6, 0, 0}}},
      {"the last cell",
       [] { pc::PokeWord(pc::kColourTextSegment, CellOffset(24, 79), 0x0741); },
       {{24, 79, 79}}},
      {"past the visible page",
       [] { pc::PokeWord(pc::kColourTextSegment, CellOffset(kRows, 0), 0x0741); },
       {}},
      {"the other adapter's memory", [] { pc::PokeWord(pc::kMonoTextSegment, 0, 0x0741); }, {}},
      {"ordinary memory", [] { pc::PokeWord(0x1000, 0, 0x0741); }, {}},
      {"a word wrapping round the segment",
       [] { pc::PokeWord(pc::kColourTextSegment, 0xFFFF, 0x4142); },
       {{0, 0, 0}}},
  };
  for (const StoreCase& c : cases) {
    // A new machine for each case, so that no marks or cell contents carry over from the one
    // before.
    CurrentMachine pc;
    Take(pc.machine());
    c.store();
    const ScreenChanges changes = Take(pc.machine());
    EXPECT_EQ(MarkedRows(changes), c.marked) << c.what;
    EXPECT_EQ(changes.any, !c.marked.empty()) << c.what;
    EXPECT_FALSE(changes.wholeScreen) << c.what;
  }
}

// Calls the BIOS scroll: function 06h moves the window up and 07h down. The corners are zero-based
// and inclusive, row in the high byte and column in the low one. BH holds 1Eh, the attribute of
// the rows that come in blank.
void Scroll(uint8_t function, uint8_t lines, uint16_t top, uint16_t left, uint16_t bottom,
            uint16_t right) {
  pc::Registers regs;
  regs.ax = pc::MakeWord(function, lines);
  regs.bx = 0x1E00;
  regs.cx = pc::MakeWord(static_cast<uint8_t>(top), static_cast<uint8_t>(left));
  regs.dx = pc::MakeWord(static_cast<uint8_t>(bottom), static_cast<uint8_t>(right));
  pc::CallInterrupt(pc::kVideoInterrupt, regs);
}

TEST(ScreenChanges, TheBiosScrollMarksItsWindowAndTheConsoleItsText) {
  CurrentMachine pc;
  Take(pc.machine());
  // Columns 10 to 30 are not whole rows, so this cannot be told as a row scroll: every row of the
  // window is marked across its width instead.
  Scroll(0x06, 1, 2, 10, 5, 30);  // one line up, a window narrower than the screen
  const ScreenChanges window = Take(pc.machine());
  EXPECT_TRUE(window.scrolls.empty());
  EXPECT_EQ(MarkedRows(window),
            (std::vector<Marked>{{2, 10, 30}, {3, 10, 30}, {4, 10, 30}, {5, 10, 30}}));

  // GotoXY counts from 1 and takes the column first, so this is row 6, column 77 in the marks. The
  // letters abc fill columns 77 to 79 and d goes to row 7, column 0.
  pc::GotoXY(78, 7);
  pc::PutString("abcd");  // wraps to the next row
  EXPECT_EQ(MarkedRows(Take(pc.machine())), (std::vector<Marked>{{6, 77, 79}, {7, 0, 0}}));
}

// A scroll of whole rows is told, not marked: the marks made before it move
// with their rows, and only the rows that come in are marked.
TEST(ScreenChanges, AScrollOfWholeRowsIsToldAndItsMarksMoveWithTheRows) {
  CurrentMachine pc;
  Take(pc.machine());
  // This mark is made before the scroll and must follow its row: row 5 becomes row 4 in the
  // expected list.
  pc::PokeWord(pc::kColourTextSegment, CellOffset(5, 7), 0x1E41);
  Scroll(0x06, 1, 0, 0, 23, 79);  // the text rows a line up, as Down does
  // Row 24 lies below the scrolled rows 0 to 23, so its mark stays where it is.
  pc::PokeWord(pc::kColourTextSegment, CellOffset(24, 3), 0x5F41);
  // Brings in rows 10 and 11. Rows 4, 23 and 24 are outside this window, so the marks they already
  // have must not move.
  Scroll(0x07, 2, 10, 0, 20, 79);  // and two down inside them
  const ScreenChanges changes = Take(pc.machine());
  // The scrolls are listed in the order they happened, each with its top row, bottom row, line
  // count and whether it went up. A front end has to replay them in that order.
  EXPECT_EQ(changes.scrolls, (std::vector<RowScroll>{{0, 23, 1, true}, {10, 20, 2, false}}));
  EXPECT_EQ(MarkedRows(changes),
            (std::vector<Marked>{{4, 7, 7}, {10, 0, 79}, {11, 0, 79}, {23, 0, 79}, {24, 3, 3}}));

  // Output past the bottom row scrolls the whole screen: the written cell
  // goes up with its row.
  pc::GotoXY(80, 25);
  pc::PutString("x");
  const ScreenChanges console = Take(pc.machine());
  EXPECT_EQ(console.scrolls, (std::vector<RowScroll>{{0, 24, 1, true}}));
  EXPECT_EQ(MarkedRows(console), (std::vector<Marked>{{23, 79, 79}, {24, 0, 79}}));
  EXPECT_TRUE(Take(pc.machine()).scrolls.empty());
}

// Whatever the program does, every cell that differs from the last look,
// moved by the scrolls told, lies in a marked range.
TEST(ScreenChanges, NoChangedCellGoesUnmarked) {
  CurrentMachine pc;
  Machine& machine = pc.machine();
  // A snapshot of the visible page, row by row, with the attribute in the high byte and the
  // character in the low one, as the words lie in video memory.
  const auto cells = [&machine] {
    std::vector<uint16_t> now;
    for (uint16_t row = 0; row < machine.adapter.rows; ++row) {
      for (uint16_t column = 0; column < machine.adapter.columns; ++column) {
        now.push_back(
            pc::MakeWord(CellAttribute(machine, row, column), CellCharacter(machine, row, column)));
      }
    }
    return now;
  };
  // A fixed start, so the test does not vary from run to run.
  uint32_t random = 12345;
  const auto next = [&random](uint32_t below) {
    random = random * 1103515245u + 12345u;
    // The upper half is used because the low bits of such a generator repeat after short cycles.
    // It yields at most FFFFh, so a bound above 10000h would gain nothing.
    return (random >> 16) % below;
  };
  // Taken just before the snapshot, so the record and the saved cells start from the same screen.
  Take(machine);
  std::vector<uint16_t> before = cells();
  for (int step = 0; step < 3000; ++step) {
    switch (next(5)) {
      case 0:
        // The offset may be anywhere in the 64 KB segment, while the visible page fills only its
        // first 4000 bytes; many of these stores must therefore leave the screen alone.
        pc::PokeWord(pc::kColourTextSegment, static_cast<uint16_t>(next(0x10000)),
                     static_cast<uint16_t>(next(0x10000)));
        break;
      case 1:
        // Reaches up to 8 bytes past the visible page, to try its end closely.
        pc::PokeByte(pc::kColourTextSegment, static_cast<uint16_t>(next(kRows * kColumns * 2 + 8)),
                     static_cast<uint8_t>(next(256)));
        break;
      case 2: {
        pc::Registers regs;
        regs.ax = pc::MakeWord(next(2) == 0 ? 0x06 : 0x07, static_cast<uint8_t>(next(30)));
        regs.bx = pc::MakeWord(static_cast<uint8_t>(next(256)), 0);
        // Corners may lie beyond the screen or be the wrong way round, and the line count may be 0
        // or exceed the window's height.
        regs.cx = pc::MakeWord(static_cast<uint8_t>(next(30)), static_cast<uint8_t>(next(90)));
        regs.dx = pc::MakeWord(static_cast<uint8_t>(next(30)), static_cast<uint8_t>(next(90)));
        pc::CallInterrupt(pc::kVideoInterrupt, regs);
        break;
      }
      case 3: {
        pc::Registers regs;  // the cursor anywhere, even past the row's end
        regs.ax = 0x0200;
        regs.dx = pc::MakeWord(static_cast<uint8_t>(next(kRows)), static_cast<uint8_t>(next(120)));
        pc::CallInterrupt(pc::kVideoInterrupt, regs);
        // The line feed can scroll the screen when the cursor is on the bottom row, which mixes
        // console scrolls with the BIOS ones.
        pc::PutString("Ab\rc\nd");
        break;
      }
      // Looks only about once in five steps, so stores and scrolls pile up between looks and have
      // to combine correctly.
      default: {
        const ScreenChanges changes = Take(machine);
        // The old cells are first carried through the told scrolls, in order, as a front end would
        // do with its own copy. Only what still differs after that needs a mark.
        for (const RowScroll& scroll : changes.scrolls) MoveRows(before.data(), kColumns, scroll);
        const std::vector<uint16_t> now = cells();
        for (uint16_t row = 0; row < kRows; ++row) {
          for (uint16_t column = 0; column < kColumns; ++column) {
            const size_t at = size_t{row} * kColumns + column;
            // The check runs one way: a marked cell that did not change is accepted, since a range
            // also covers the gaps between stores.
            if (now[at] == before[at]) continue;
            const ChangedColumns& marked = changes.rows[row];
            EXPECT_TRUE(marked.first <= column && column <= marked.last)
                << "step " << step << ": row " << row << " column " << column;
          }
        }
        before = now;
        break;
      }
    }
  }
}

// The window's rows move as they would cell by cell, whatever its place.
TEST(ScreenChanges, ScrolledWindowsMatchACellByCellModel) {
  struct Window {
    bool up;
    uint8_t lines;
    uint16_t top, left, bottom, right;
  };
  // Besides ordinary windows: 0 lines, which clears the window; 9 lines in a window of 5 rows,
  // which clears it too; a window of a single row; and one reaching to row 40 and column 200, past
  // both edges of the screen.
  const Window windows[] = {
      {true, 1, 0, 0, 23, 79},   {false, 1, 0, 0, 23, 79},   {true, 3, 2, 5, 9, 60},
      {false, 2, 4, 70, 24, 79}, {true, 0, 1, 1, 3, 3},      {false, 9, 0, 0, 4, 79},
      {true, 1, 24, 0, 24, 79},  {true, 1, 20, 78, 40, 200},
  };
  for (const Window& w : windows) {
    CurrentMachine pc;
    Machine& machine = pc.machine();
    for (uint16_t row = 0; row < kRows; ++row) {
      for (uint16_t column = 0; column < kColumns; ++column) {
        // Gives each cell its own value, the row as attribute and the column as character, so a
        // wrong cell shows where it came from: 0205h belongs to row 2, column 5.
        pc::PokeWord(pc::kColourTextSegment, CellOffset(row, column),
                     static_cast<uint16_t>(row * 256 + column));
      }
    }
    std::vector<uint16_t> model(size_t{kRows} * kColumns);
    for (size_t at = 0; at < model.size(); ++at) {
      model[at] = static_cast<uint16_t>((at / kColumns) * 256 + at % kColumns);
    }
    const uint16_t bottom = w.bottom < kRows ? w.bottom : kRows - 1;
    const uint16_t right = w.right < kColumns ? w.right : kColumns - 1;
    const int height = bottom - w.top + 1;
    // Zero lines, or as many as the window has rows or more, blank the whole window: 9 lines in
    // rows 0 to 4 count as 5.
    const int lines = w.lines == 0 || w.lines >= height ? height : w.lines;
    // The moves read from an untouched copy, as source and target rows overlap.
    const std::vector<uint16_t> old = model;
    for (int row = w.top; row <= bottom; ++row) {
      // The row whose contents arrive here. Three lines up in rows 2 to 9, row 2 takes row 5,
      // while row 7 would take row 10, outside the window, and turns blank.
      const int from = w.up ? row + lines : row - lines;
      for (int column = w.left; column <= right; ++column) {
        const bool kept = from >= w.top && from <= bottom;
        model[size_t(row) * kColumns + column] =
            kept ? old[size_t(from) * kColumns + column] : uint16_t{0x5F20};
      }
    }
    // Gets the window as listed, not the clipped bottom and right the model uses, so ScrollWindow
    // has to clip for itself.
    ScrollWindow(machine, w.up, w.lines, 0x5F, w.top, w.left, w.bottom, w.right);
    for (uint16_t row = 0; row < kRows; ++row) {
      for (uint16_t column = 0; column < kColumns; ++column) {
        const uint16_t cell =
            pc::MakeWord(CellAttribute(machine, row, column), CellCharacter(machine, row, column));
        // Stops the whole test at the first wrong cell, rather than reporting up to 2000 of them
        // for one bad move.
        ASSERT_EQ(cell, model[size_t{row} * kColumns + column])
            << (w.up ? "up " : "down ") << int{w.lines} << " at " << row << "," << column;
      }
    }
  }
}

TEST(ScreenChanges, ANewFontMarksTheWholeScreenAndRenewsTheGlyphTable) {
  CurrentMachine pc;
  Machine& machine = pc.machine();
  GlyphTable table;
  // Looked up before the font is loaded, so the same table has to notice the change afterwards
  // instead of answering from what it worked out here.
  EXPECT_EQ(table.Of(machine.adapter)[0x41], U'A');
  Take(machine);

  // The ROM's 8-line font with code 41h drawn as 42h, the rows reprogrammed.
  std::vector<uint8_t> font(RomFont(8), RomFont(8) + 256 * 8);
  // A glyph of this font is 8 bytes, one for each scan line, so code n starts at n * 8.
  std::copy_n(RomFont(8) + 0x42 * 8, 8, &font[0x41 * 8]);
  pc::Registers regs;
  regs.ax = 0x1110;
  regs.bx = 0x0800;  // 8 lines, block 0
  regs.cx = 256;
  regs.esBp = font.data();
  pc::CallInterrupt(pc::kVideoInterrupt, regs);

  const ScreenChanges changes = Take(machine);
  EXPECT_TRUE(changes.wholeScreen);
  EXPECT_EQ(changes.rows.size(), 50u);  // 400 scan lines of 8
  EXPECT_EQ(MarkedRows(changes).size(), 50u);
  // The character follows the shape drawn, not the code: 41h now reads as B, while 43h, whose
  // glyph was left alone, still reads as C.
  EXPECT_EQ(table.Of(machine.adapter)[0x41], U'B');
  EXPECT_EQ(table.Of(machine.adapter)[0x43], U'C');
}

}  // namespace
}  // namespace emu
