// Viewing end to end: the page, the status line and the movement keys, each
// a whole run on the emulated PC with a small document and a key script.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using testing_support::Attrs;
using testing_support::BiosCalls;
using testing_support::Hex;
using testing_support::LastLine;
using testing_support::Lines;
using testing_support::Options;
using testing_support::Row;
using testing_support::RunDocview;
using testing_support::TempFile;
using testing_support::View;

// The character codes of a row, as hex, from `first` for `count` cells.
std::string Chars(const sim::Screen& screen, uint16_t row, uint16_t first, uint16_t count) {
  // Codes are compared in hex, two digits a cell, because the same letter has different codes in
  // different standards and some codes are not printable.
  std::vector<uint8_t> codes;
  for (uint16_t column = first; column < first + count; ++column) {
    codes.push_back(screen.CharacterAt(row, column));
  }
  return Hex(codes);
}

struct MoveCase {
  const char* name;
  int lines;
  // Key names separated by blanks; an empty string takes the picture before any key.
  const char* keys;
  const char* topRow;     // row 0 after the keys
  const char* bottomRow;  // row 23
  const char* percent;    // columns 1 to 3 of the status row
};

TEST(Viewing, MovementKeysAndTheirBounds) {
  const std::vector<MoveCase> cases = {
      {"start", 1000, "", "line 0", "line 23", "  2"},
      {"Down", 1000, "Down", "line 1", "line 24", "  2"},
      {"Up on the first line", 1000, "Up", "line 0", "line 23", "  2"},
      {"PageDown", 1000, "PgDn", "line 24", "line 47", "  4"},
      {"PageUp from 30", 1000, "PgDn Down Down Down Down Down Down PgUp", "line 6", "line 29",
       "  3"},
      {"PageUp near the top", 1000, "Down Down PgUp", "line 0", "line 23", "  2"},
      {"End", 1000, "End", "line 976", "line 999", "100"},
      {"Down at the end", 1000, "End Down", "line 976", "line 999", "100"},
      {"PageDown near the end shows the last page", 1000, "End Up Up Up Up Up PgDn", "line 976",
       "line 999", "100"},
      {"Home", 1000, "End Home", "line 0", "line 23", "  2"},
      {"short: Down does nothing", 10, "Down", "line 0", "", "100"},
      {"short: PageDown shows line 0", 10, "PgDn", "line 0", "", "100"},
      {"short: End shows line 0", 10, "End", "line 0", "", "100"},
      {"12000 lines at the start", 12500, "", "line 0", "line 23", "  0"},
      {"only 12000 lines are shown", 12500, "End", "line 11976", "line 11999", "100"},
  };
  for (const MoveCase& c : cases) {
    // The snapshot comes after the case's keys and before Esc, since leaving the viewer clears the
    // screen.
    const sim::SimResult result =
        View(Lines(c.lines, LastLine::Open), std::string(c.keys) + " snap Esc");
    ASSERT_EQ(result.screens.size(), 1u) << c.name;
    const sim::Screen& screen = result.screens[0];
    EXPECT_EQ(Row(screen, 0), c.topRow) << c.name;
    EXPECT_EQ(Row(screen, 23), c.bottomRow) << c.name;
    // Read from the raw row because the leading blanks are part of the right-aligned number.
    EXPECT_EQ(screen.TextRow(24).substr(1, 3), c.percent) << c.name;
  }
}

TEST(Viewing, BlankRowsBelowAShortDocument) {
  // Copied out of the result, which is a temporary; a reference into it would dangle.
  const sim::Screen screen = View(Lines(10, LastLine::Open), "snap Esc").screens[0];
  std::string textAttr;
  for (int i = 0; i < 80; ++i) textAttr += "1E";
  for (uint16_t row = 10; row < 24; ++row) {
    EXPECT_EQ(Row(screen, row), "") << row;
    EXPECT_EQ(Attrs(screen, row, 0, 80), textAttr) << row;
  }
}

// Pictures 1 to 5 follow Down, Up, Up, End and Down. A one-line move lets the BIOS scroll the page
// and then stores two rows of 80 cells, 160 in all, where a full redraw stores 2000.
TEST(Viewing, UpAndDownScrollAndDrawOneRow) {
  const sim::SimResult result =
      View(Lines(100, LastLine::Open), "snap Down snap Up snap Up snap End snap Down snap Esc");
  ASSERT_EQ(result.screens.size(), 6u);
  // Cells stored between picture i - 1 and picture i, so i must be at least 1.
  const auto stores = [&](size_t i) {
    return result.screens[i].videoStores - result.screens[i - 1].videoStores;
  };
  EXPECT_EQ(stores(1), 160u) << "Down: the new bottom row and the status row";
  EXPECT_EQ(Row(result.screens[1], 23), "line 24");
  EXPECT_EQ(stores(2), 160u) << "Up: the new top row and the status row";
  EXPECT_EQ(Row(result.screens[2], 0), "line 0");
  EXPECT_EQ(Row(result.screens[2], 1), "line 1");
  EXPECT_EQ(stores(3), 0u) << "Up on the first line draws nothing";
  EXPECT_EQ(stores(5), 0u) << "Down on the last page draws nothing";
  const std::vector<std::string> calls = BiosCalls(result);
  // Two Downs and two Ups were pressed, so a count of one shows that a key at the bound does not
  // scroll either.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "10:0601"), 1) << "one scroll up";
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "10:0701"), 1) << "one scroll down";
}

// Home, End, PageUp and PageDown redraw all 25 rows even when the top line stays at 0.
TEST(Viewing, KeysThatRedrawAndKeysThatDoNothing) {
  const sim::SimResult result =
      View(Lines(10, LastLine::Open),
           "snap Home snap End snap PgUp snap PgDn snap Left Right 0x61 F2 snap Esc");
  ASSERT_EQ(result.screens.size(), 6u);
  for (size_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(result.screens[i].videoStores - result.screens[i - 1].videoStores, 25u * 80)
        << "full redraw " << i;
  }
  EXPECT_EQ(result.screens[5].videoStores, result.screens[4].videoStores)
      << "Left, Right, a letter and F2";
  // The script has no Esc, so it is Alt+X that ends the run.
  EXPECT_EQ(View(Lines(3, LastLine::Open), "AltX").exitStatus, 0);
}

// The status text as stored: Latin 2, with the bar at B3h and the s-acute at 98h.
std::string StatusTextHex() {
  // The literal is split after \x98 because a hex escape takes in every hex digit that follows,
  // and the c of "cie" is one. The text fills 47 cells, columns 4 to 50, which puts the standards
  // at column 51.
  return Hex(
      std::string("% tekstu. \xB3 klawisze: Esc-wyj\x98"
                  "cie , F1-pomoc  \xB3"));
}

TEST(Viewing, StatusLineCellByCell) {
  // 42 % into a Mazovia document shown in Latin 2, named doc.txt.
  std::string keys = "ShiftF4 ";
  for (int i = 0; i < 18; ++i) keys += "Down ";
  const sim::Screen screen = View(Lines(100, LastLine::Open), keys + "snap Esc").screens[0];
  // 4 cells of percentage, 47 of text and 22 for the standards and the file name come to 73, so 7
  // blanks fill the row to 80.
  const std::string expected = Hex(std::string("  42")) + StatusTextHex() +
                               Hex(std::string("MAZ\x1A"
                                               "LAT\xB3 Plik: doc.txt")) +
                               Hex(std::string(7, ' '));
  EXPECT_EQ(Chars(screen, 24, 0, 80), expected);
  std::string bar;
  for (int i = 0; i < 80; ++i) bar += "5F";
  EXPECT_EQ(Attrs(screen, 24, 0, 80), bar);
}

TEST(Viewing, StatusLineCutOnANarrowScreen) {
  TempFile doc(Lines(5, LastLine::Open));
  sim::SimOptions options = Options({doc.path()}, "snap Esc");
  options.adapter.columns = 20;
  const sim::SimResult result = RunDocview(options);
  // 4 cells of percentage leave 16 for the text, which is 32 hex digits.
  EXPECT_EQ(Chars(result.screens[0], 24, 0, 20),
            Hex(std::string(" 100")) + StatusTextHex().substr(0, 32));
  EXPECT_EQ(result.offscreenWrites, 0u);
}

// F4 steps the display's standard through all eight names and back to LAT at picture 8. Shift+F4
// then steps the document's standard, which has no ASC: seven steps bring it round to LAT at
// picture 15.
TEST(Viewing, F4AndShiftF4StepTheStandards) {
  const char* const names[] = {"LAT", "MAZ", "DHN", "CSK", "CFR", "MVX", "WIN", "ASC"};
  std::string keys = "snap";
  for (int i = 0; i < 8; ++i) keys += " F4 snap";
  for (int i = 0; i < 7; ++i) keys += " ShiftF4 snap";
  const sim::SimResult result = View(Lines(3, LastLine::Open), keys + " Esc");
  ASSERT_EQ(result.screens.size(), 16u);
  for (size_t i = 0; i < 16; ++i) {
    std::string standards = names[i <= 8 ? 0 : (i - 8) % 7];  // the document's, then the display's
    standards.append("\x1A").append(names[i <= 8 ? i % 8 : 0]);
    EXPECT_EQ(Chars(result.screens[i], 24, 51, 7), Hex(standards)) << i;
  }
}

// F4 moves the display from Latin 2 to Mazovia, Shift+F4 does the same for the document. The ó is
// A2h in both standards; the other two letters change code. The literals are split because d would
// be read as part of the hex escape.
TEST(Viewing, LettersConvertedFromTheDocumentToTheScreen) {
  // Łódź in Latin 2 shown on a Mazovia screen, and in Mazovia on a Latin 2 screen.
  EXPECT_EQ(Chars(View("\x9D\xA2"
                       "d\xAB",
                       "F4 snap Esc")
                      .screens[0],
                  0, 0, 4),
            "9CA264A6");
  EXPECT_EQ(Chars(View("\x9C\xA2"
                       "d\xA6",
                       "ShiftF4 snap Esc")
                      .screens[0],
                  0, 0, 4),
            "9DA264AB");
  // On an ASC screen the status text loses its diacritics too.
  const sim::Screen ascii = View(
                                "\x9D\xA2"
                                "d\xAB",
                                "F4 F4 F4 F4 F4 F4 F4 snap Esc")
                                .screens[0];
  // Seven F4 presses lead from LAT to ASC.
  EXPECT_EQ(Chars(ascii, 0, 0, 4), Hex(std::string("Lodz")));
  EXPECT_EQ(Chars(ascii, 24, 4, 47),
            Hex(std::string("% tekstu. \xB3 klawisze: Esc-wyjscie , F1-pomoc  \xB3")));
}

struct RowCase {
  const char* name;
  std::vector<std::string> options;
  std::string line;
  std::string row;  // row 0, trailing blanks dropped
};

// A tab goes to the next multiple of the width: after "ab" with width 4 it ends at column 4, after
// "a" with width 8 at column 8. After 78 letters it ends at column 80, so the Z falls off the row.
// The zero-byte case passes its length, as the string would otherwise stop at that byte.
TEST(Viewing, TabsControlBytesAndLongLines) {
  const std::vector<RowCase> cases = {
      {"tab at column 0, width 4", {}, "\tX", "    X"},
      {"two letters, a tab and a letter", {}, "ab\tc", "ab  c"},
      {"width 8", {"/t8"}, "a\tb", "a       b"},
      {"width 0 counts as 1", {"/t0"}, "a\tb", "a b"},
      {"a very large width fills the row", {"/t70000"}, "a\tb", "a"},
      {"a width that does not divide the row", {"/t7"}, "\tX", "       X"},
      {"a carriage return shows its glyph", {}, "a\rb", "a\u266Ab"},
      {"a form feed and 1Ah too", {}, "\x0C\x1A", "\u2640\u2192"},
      {"a zero byte is a blank", {}, std::string("a\0b", 3), "a b"},
      {"cut at column 80", {}, std::string(100, 'x'), std::string(80, 'x')},
      {"a tab carried past column 79 is cut",
       {},
       std::string(78, 'y') + "\tZ",
       std::string(78, 'y')},
  };
  for (const RowCase& c : cases) {
    std::vector<std::string> options = c.options;
    // Keeps the ROM font, whose glyphs for the control bytes are the ones these rows expect.
    options.push_back("/g");
    const sim::Screen screen = View(c.line + "\r\nnext", "snap Esc", options).screens[0];
    EXPECT_EQ(Row(screen, 0), c.row) << c.name;
    EXPECT_EQ(Row(screen, 1), "next") << c.name << ": nothing spills into the next row";
  }
}

// 7 does not divide 80. Stops counted on through the cells of the whole page would put the second
// tab at cell 84, which is column 4 of row 1; 7 shows that each row counts from its own start.
// Width 4 or 8 would hide the difference.
TEST(Viewing, TabStopsRepeatOnEveryRow) {
  const sim::Screen screen = View("\tA\r\n\tB\r\n", "snap Esc", {"/t7"}).screens[0];
  EXPECT_EQ(screen.CharacterAt(0, 7), 'A');
  EXPECT_EQ(screen.CharacterAt(1, 7), 'B');
}

// Mode 7 starts with ASC as the display's standard, so the letters lose their diacritics without a
// key press.
TEST(Viewing, MonochromeShowsPlainLettersInItsAttributes) {
  TempFile doc(
      "\x9D\xA2"
      "d\xAB\r\n");
  sim::SimOptions options = Options({"/m", doc.path()}, "snap Esc");
  options.adapter.mode = 7;
  const sim::Screen screen = RunDocview(options).screens[0];
  EXPECT_EQ(Row(screen, 0), "Lodz");
  EXPECT_EQ(Attrs(screen, 0, 0, 2), "0707");
  EXPECT_EQ(Attrs(screen, 24, 0, 2), "7070");
  EXPECT_EQ(Chars(screen, 24, 51, 7), Hex(std::string("LAT\x1A"
                                                      "ASC")));
}

// Without mode 7 the /m option gives bright text, 0Fh, where the monochrome adapter gets 07h.
TEST(Viewing, MonochromeOptionColours) {
  const sim::Screen screen = View("x", "snap Esc", {"/m"}).screens[0];
  EXPECT_EQ(Attrs(screen, 0, 0, 1), "0F");
  EXPECT_EQ(Attrs(screen, 24, 0, 1), "70");
}

TEST(Viewing, TheLastFileNamedIsShownByItsName) {
  TempFile first("first\r\n", "a.txt");
  TempFile second("second\r\n", "B.TXT");
  const sim::Screen screen =
      RunDocview(Options({first.path(), second.path()}, "snap Esc")).screens[0];
  EXPECT_EQ(Row(screen, 0), "second");
  // The blank after the name makes sure that it ends there.
  EXPECT_NE(screen.TextRow(24).find("Plik: b.txt "), std::string::npos);
}

TEST(Viewing, EmbeddedDocumentIsNamedWbudowany) {
  // The header gives 0 bytes in the last page, which means a full one, and 2 pages. The document
  // starts at 1024, and 2 + 4 + 1018 fills exactly that. The length 4 is given because the bytes
  // include zeros.
  std::string exe =
      "MZ" + std::string("\x00\x00\x02\x00", 4) + std::string(1018, '\0') + "osadzony\r\n";
  TempFile shipped(exe, "viewer.exe");
  sim::SimOptions options = Options({}, "snap Esc");
  options.executablePath = shipped.path();
  const sim::Screen screen = RunDocview(options).screens[0];
  EXPECT_EQ(Row(screen, 0), "osadzony");
  EXPECT_NE(screen.TextRow(24).find("Plik: WBUDOWANY "), std::string::npos);
}

TEST(Viewing, NoMemoryForThePageBuffer) {
  TempFile doc(Lines(3, LastLine::Open));
  sim::SimOptions options = Options({doc.path()}, "Esc");
  // Three lines need an index of 16 bytes, and building needs 2048 more beside it, so this is the
  // smallest limit that reaches the viewer. The page buffer of 2944 then finds 2048 left.
  options.memoryLimitBytes = 2048 + 16;  // the index fits, the page buffer does not
  const sim::SimResult result = RunDocview(options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, "Brak pamieci !\n");
  EXPECT_EQ(Row(result.final, 0), "") << "the screen was cleared first";
  EXPECT_EQ(result.final.AttributeAt(24, 79), 0x07);
}

}  // namespace
