// The screen writer, through a small model of a VT-style terminal: for each
// terminal type the bytes it sends must leave the model showing exactly the
// frame, using only sequences the model knows, and fewer bytes where the
// screen allows (a scroll for a one-line move, an erase for a row's end).
#include "platform/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/colours.h"
#include "terminal_model.h"
#include "tmux_session.h"

namespace terminal {
namespace {

// Checks the model against the frame after feeding it `bytes`.
// With `corner` false the bottom right cell is not looked at.
void ExpectShows(TerminalModel& model, const Terminal& terminal, const Frame& frame,
                 const std::string& bytes, const std::string& what, bool corner = true) {
  std::string error;
  ASSERT_TRUE(model.Feed(bytes, error)) << what << ": " << error << " in " << Visible(bytes);
  for (int row = 0; row < frame.rows; ++row) {
    for (int column = 0; column < frame.columns; ++column) {
      if (!corner && row == frame.rows - 1 && column == frame.columns - 1) continue;
      const ScreenCell& cell = frame.cells[static_cast<size_t>(row) * frame.columns + column];
      const ModelCell wanted = Expected(terminal, cell);
      const ModelCell& shown = model.At(row, column);
      ASSERT_TRUE(Looks(shown, wanted))
          << what << ": cell " << row << "," << column << " shows U+" << std::hex
          << static_cast<uint32_t>(shown.character) << " " << std::dec << shown.foreground << "/"
          << shown.background << ", wanted U+" << std::hex
          << static_cast<uint32_t>(wanted.character) << " " << std::dec << wanted.foreground << "/"
          << wanted.background << "\n"
          << Visible(bytes);
    }
  }
  if (frame.cursor != pc::CursorShape::Hidden) {
    EXPECT_EQ(model.row(), frame.cursorRow) << what;
    EXPECT_EQ(model.column(), frame.cursorColumn) << what;
  }
}

constexpr const char* kTypes[] = {"xterm-256color", "screen", "tmux-256color",
                                  "linux",          "vt100",  "xterm-mono"};
constexpr int kRows = 25;
constexpr int kColumns = 80;

Frame Blank(int rows, int columns, uint8_t attribute) {
  Frame frame;
  frame.rows = rows;
  frame.columns = columns;
  frame.cells.assign(static_cast<size_t>(rows) * columns, ScreenCell{U' ', attribute});
  return frame;
}

// Text past the right edge is dropped, not wrapped onto the next row. The row itself is not
// checked, so callers must pass one inside the frame.
void Put(Frame& frame, int row, int column, const std::u32string& text, uint8_t attribute) {
  for (size_t i = 0; i < text.size() && column + static_cast<int>(i) < frame.columns; ++i) {
    frame.cells[static_cast<size_t>(row) * frame.columns + column + i] = {text[i], attribute};
  }
}

// A page as the viewer draws it: lines of text on the page colours, from
// `top`, and the status row.
Frame Page(int top) {
  // A row's content depends only on its line number, top + row. Page(1) therefore holds in rows 0
  // to 22 exactly what Page(0) holds in rows 1 to 23, which is what lets the writer answer with a
  // scroll.
  Frame frame = Blank(kRows, kColumns, 0x1E);
  const std::u32string words = U"zażółć gęślą jaźń łódź źródło pięć świat książka ";
  for (int row = 0; row < kRows - 1; ++row) {
    const int line = top + row;
    if (line % 9 == 4) continue;  // an empty line
    std::u32string text;
    const size_t length = 30 + static_cast<size_t>(line * 7 % 45);
    for (size_t i = 0; i < length; ++i) {
      text += words[(static_cast<size_t>(line) * 5 + i) % words.size()];
    }
    Put(frame, row, 0, text, 0x1E);
  }
  for (int column = 0; column < kColumns; ++column) {
    frame.cells[static_cast<size_t>(kRows - 1) * kColumns + column] = {U' ', 0x5F};
  }
  // Only one digit of the line number is shown, so going from Page(1) to Page(2) changes a single
  // cell of the status row. The text ends at column 33, clear of the field at column 40.
  Put(frame, kRows - 1, 1,
      std::u32string(U"wiersz ") + static_cast<char32_t>(U'0' + top % 10) +
          U" │ F1-pomoc │ Esc-wyjście",
      0x5F);
  Put(frame, kRows - 1, 40, U"LAT→LAT", 0x4E);
  return frame;
}

TEST(ScreenWriter, EveryTypeShowsEveryFrameOfAViewingSession) {
  for (const char* type : kTypes) {
    const Terminal terminal = Describe(type);
    // One writer and one model last through all the frames. Each update builds on what the earlier
    // ones left on the screen, so the order of the frames matters.
    ScreenWriter writer(terminal.caps, terminal.palette, kRows, kColumns);
    TerminalModel model(kRows, kColumns, terminal.caps.backColourErase);
    std::string error;
    ASSERT_TRUE(model.Feed(writer.Begin(), error)) << type << ": " << error;

    std::vector<std::pair<std::string, Frame>> frames;
    frames.emplace_back("start", Page(0));
    frames.emplace_back("down", Page(1));
    frames.emplace_back("down again", Page(2));
    frames.emplace_back("up", Page(1));
    frames.emplace_back("page down", Page(25));
    frames.emplace_back("page down, less than a page", Page(40));
    frames.emplace_back("down by three", Page(43));
    frames.emplace_back("up by two", Page(41));
    Frame popup = Page(41);
    for (int row = 5; row < 12; ++row) Put(popup, row, 20, std::u32string(30, U' '), 0x70);
    Put(popup, 6, 22, U"╔═ Pomoc ═╗ ▓░ ☺", 0x74);
    // The Polish words name the looks being tried: blinking, hidden and, on a monochrome adapter,
    // underlined.
    Put(popup, 8, 22, U"migające", 0xF1);
    Put(popup, 9, 22, U"ukryte", 0x00);
    Put(popup, 10, 22, U"podkreślone", 0x01);
    popup.cursor = pc::CursorShape::Underline;
    popup.cursorRow = 10;
    popup.cursorColumn = 26;
    frames.emplace_back("a popup with the cursor", popup);
    // The cells stay as they were in the frame before; only the cursor's shape and place change.
    popup.cursor = pc::CursorShape::Block;
    popup.cursorColumn = 79;
    popup.cursorRow = 24;
    frames.emplace_back("the cursor in the corner", popup);
    Frame controls = Page(41);
    Put(controls, 3, 0, U"\x1b[2J\a\u0085\x7f", 0x1E);  // never sent as they are
    frames.emplace_back("control characters", controls);
    frames.emplace_back("back to the page", Page(41));
    frames.emplace_back("the same again", Page(41));
    Frame mono = Blank(kRows, kColumns, 0x07);
    Put(mono, 0, 0, U"normalny", 0x07);
    Put(mono, 1, 0, U"jasny", 0x0F);
    Put(mono, 2, 0, U"odwrócony", 0x70);
    Put(mono, 3, 0, U"podkreślony", 0x01);
    Put(mono, 4, 0, U"migający", 0x87);
    // Many terminals wrap and scroll once the last column of the last row is written, so this row
    // puts a visible character there.
    Put(mono, 24, 0, std::u32string(80, U'x'), 0x70);
    frames.emplace_back("monochrome attributes to the last cell", mono);

    for (const auto& [what, frame] : frames) {
      const std::string bytes = writer.Update(frame);
      ExpectShows(model, terminal, frame, bytes, std::string(type) + ", " + what);
      if (what == "the same again") {
        EXPECT_EQ(bytes, "") << type;
      }
      // Escape cannot be searched for in this way, since real sequences begin with it. If the
      // frame's own "\x1b[2J" were sent raw, the comparison of cells above would show it.
      EXPECT_EQ(bytes.find_first_of("\a\x7f"), std::string::npos) << type << ", " << what;
    }
    ASSERT_TRUE(model.Feed(writer.End(), error)) << type << ": " << error;
  }
}

// A page whose every row is full to the last column, the status row too.
Frame FullPage(int top) {
  Frame frame = Page(top);
  const std::u32string words = U"łódź źródło pięć świat książka zażółć gęślą jaźń ";
  for (int row = 0; row < kRows; ++row) {
    std::u32string text;
    for (size_t i = 0; i < kColumns; ++i) {
      text += words[(static_cast<size_t>(top + row) * 3 + i) % words.size()];
    }
    Put(frame, row, 0, text, row == kRows - 1 ? 0x5F : 0x1E);
  }
  return frame;
}

// Terminals whose margins wrap at once (am without xenl): the writer never
// relies on where the cursor stands after a row's last column, never lets
// that wrap scroll the region, and draws the bottom right cell by inserting
// it where the entry can insert (where it cannot, that cell is left alone).
TEST(ScreenWriter, TerminalsThatWrapAtOnceShowEveryFrame) {
  for (const char* type : {"teraterm", "teraterm-256color", "teken-2022", "scoansi-new", "qansi"}) {
    const Terminal terminal = Describe(type);
    const TerminalCapabilities& caps = terminal.caps;
    ASSERT_TRUE(caps.autoRightMargin && !caps.eatNewlineGlitch) << type;
    const bool inserts = !caps.insertCharacter.empty() ||
                         (!caps.enterInsertMode.empty() && !caps.exitInsertMode.empty());
    ScreenWriter writer(caps, terminal.palette, kRows, kColumns);
    TerminalModel model(kRows, kColumns, caps.backColourErase, false);
    std::string error;
    ASSERT_TRUE(model.Feed(writer.Begin(), error)) << type << ": " << error;
    std::vector<std::pair<std::string, Frame>> frames;
    frames.emplace_back("start", FullPage(0));
    frames.emplace_back("down", FullPage(1));
    frames.emplace_back("down again", FullPage(2));
    frames.emplace_back("up", FullPage(1));
    frames.emplace_back("shorter rows", Page(1));
    frames.emplace_back("full rows again", FullPage(2));
    frames.emplace_back("page down", FullPage(26));
    Frame told = FullPage(27);
    told.scrolls = {{0, kRows - 2, 1, true}};
    frames.emplace_back("a scroll told", told);
    for (const auto& [what, frame] : frames) {
      ExpectShows(model, terminal, frame, writer.Update(frame), std::string(type) + ", " + what,
                  inserts);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// A writer told which rows repeat the last frame's (as the monitor tells it
// after a scroll) sends what one told nothing sends, a resize between.
TEST(ScreenWriter, RowsSaidToRepeatChangeNoByte) {
  const auto sameRow = [](const Frame& a, int row, const Frame& b, int from) {
    for (int column = 0; column < a.columns; ++column) {
      const ScreenCell& x = a.cells[static_cast<size_t>(row) * a.columns + column];
      const ScreenCell& y = b.cells[static_cast<size_t>(from) * b.columns + column];
      if (x.character != y.character || x.attribute != y.attribute) return false;
    }
    return true;
  };
  for (const char* type : {"xterm-256color", "screen", "linux"}) {
    const Terminal terminal = Describe(type);
    ScreenWriter told(terminal.caps, terminal.palette, kRows, kColumns);
    ScreenWriter plain(terminal.caps, terminal.palette, kRows, kColumns);
    // Both writers are started here as well as compared; their later output can match only if they
    // begin in the same state.
    ASSERT_EQ(told.Begin(), plain.Begin());
    Frame last;
    // -1: a resize; -2: two rows of the last page change places, so rows
    // move both ways.
    for (const int top : {0, 1, 2, 1, 0, 25, 26, -2, 26, -1, 27, 26, -2, 50}) {
      // `last` is kept across a resize, so the next frame still comes with hints about rows from
      // before it.
      if (top == -1) {
        told.Resize(kRows, kColumns);
        plain.Resize(kRows, kColumns);
        continue;
      }
      // A swap starts from the last frame sent, so -2 must not come first in the list.
      Frame frame = top >= 0 ? Page(top) : last;
      if (top == -2) {
        // With 80 columns this exchanges cells 240 to 319 with cells 320 to 399, that is rows 3
        // and 4. The hints then become 4 for row 3 and 3 for row 4.
        std::swap_ranges(frame.cells.begin() + 3 * frame.columns,
                         frame.cells.begin() + 4 * frame.columns,
                         frame.cells.begin() + 4 * frame.columns);
      }
      Frame hinted = frame;
      // -1 marks a row with no known source. On the first frame `last` has no cells, so every row
      // keeps it.
      hinted.repeats.assign(static_cast<size_t>(frame.rows), -1);
      for (int row = 0; row < frame.rows && !last.cells.empty(); ++row) {
        // The row's own place is tried first, so a row that has not changed is not reported as
        // moved when a neighbour looks the same.
        for (const int from : {row, row + 1, row - 1}) {
          if (from >= 0 && from < frame.rows && sameRow(frame, row, last, from)) {
            hinted.repeats[static_cast<size_t>(row)] = from;
            break;
          }
        }
      }
      EXPECT_EQ(told.Update(hinted), plain.Update(frame)) << type << ", top " << top;
      last = frame;
    }
  }
}

// A scroll the frame tells of is the one the writer tries: it looks for a
// scroll of its own only where none is told. Told a one-line scroll where
// the rows moved by three, it sends more than when told nothing.
TEST(ScreenWriter, AToldScrollIsTriedInsteadOfASearch) {
  const Terminal terminal = Describe("xterm-256color");
  ScreenWriter searching(terminal.caps, terminal.palette, kRows, kColumns);
  searching.Begin();
  searching.Update(Page(0));
  Frame moved = Page(3);
  const std::string found = searching.Update(moved);
  EXPECT_LT(found.size(), 300u) << "a scroll of three lines: " << Visible(found);

  ScreenWriter told(terminal.caps, terminal.palette, kRows, kColumns);
  TerminalModel model(kRows, kColumns, terminal.caps.backColourErase);
  std::string error;
  std::string bytes = told.Begin();
  bytes += told.Update(Page(0));
  ASSERT_TRUE(model.Feed(bytes, error)) << error;
  moved.scrolls = {{0, kRows - 2, 1, true}};
  const std::string sent = told.Update(moved);
  ExpectShows(model, terminal, moved, sent, "told a scroll that is not the one made");
  EXPECT_GT(sent.size(), found.size() * 3) << Visible(sent);

  // Told the scroll that was made, it sends what its own search finds.
  ScreenWriter right(terminal.caps, terminal.palette, kRows, kColumns);
  right.Begin();
  right.Update(Page(0));
  moved.scrolls = {{0, kRows - 2, 3, true}};
  EXPECT_EQ(right.Update(moved), found);
}

// Random changes, random scrolls, the writer told of a resize now and then:
// the terminal always ends up showing the frame.
TEST(ScreenWriter, RandomScreensEndUpShownExactly) {
  for (const char* type : kTypes) {
    const Terminal terminal = Describe(type);
    int rows = 25;
    int columns = 80;
    ScreenWriter writer(terminal.caps, terminal.palette, rows, columns);
    TerminalModel model(rows, columns, terminal.caps.backColourErase);
    std::string error;
    ASSERT_TRUE(model.Feed(writer.Begin(), error));
    // The seed is set anew for each type, so all types get the same steps and a failure comes back
    // on the next run.
    uint32_t random = 5;
    const auto next = [&random](uint32_t below) {
      // Unsigned overflow wraps by definition, so the sequence is the same everywhere. The high
      // half is used because the low bits of such a generator repeat quickly. From seed 5 the
      // first state is 1222621274, its high half 18655, and next(6) gives 1.
      random = random * 1103515245u + 12345u;
      return (random >> 16) % below;
    };
    // Both tables have ten entries, matching next(10) below; the string's closing null is never
    // picked. 0x1E stands twice in the attributes and so comes up twice as often.
    constexpr char32_t kCharacters[] = U"ab ąę│░▓═x";
    constexpr uint8_t kAttributes[] = {0x1E, 0x1E, 0x5F, 0x07, 0x70, 0x0F, 0x4E, 0x01, 0x00, 0x9E};
    Frame frame = Page(0);
    for (int step = 0; step < 300; ++step) {
      switch (next(6)) {
        case 0: {  // rows move, as a BIOS scroll moves them
          const int top = static_cast<int>(next(static_cast<uint32_t>(frame.rows)));
          // The window stays inside the frame: with 25 rows and top 20, next(5) adds at most 4,
          // making bottom 24.
          const int bottom = top + static_cast<int>(next(static_cast<uint32_t>(frame.rows - top)));
          const int count = 1 + static_cast<int>(next(3));
          const bool up = next(2) == 0;
          // Rows are read from the untouched frame and written to a copy, so no source row is
          // overwritten before it is used.
          Frame moved = frame;
          for (int row = top; row <= bottom; ++row) {
            // With top 5, bottom 9 and count 2, a move up fills rows 5 to 7 from rows 7 to 9 and
            // blanks rows 8 and 9. A count larger than the window blanks all of it.
            const int from = up ? row + count : row - count;
            for (int column = 0; column < frame.columns; ++column) {
              const size_t at = static_cast<size_t>(row) * frame.columns + column;
              moved.cells[at] =
                  from >= top && from <= bottom
                      ? frame.cells[static_cast<size_t>(from) * frame.columns + column]
                      : ScreenCell{U' ', 0x1E};
            }
          }
          frame = moved;
          break;
        }
        case 1:
          if (next(4) == 0) {  // the terminal changed size
            rows = 20 + static_cast<int>(next(10));
            columns = 60 + static_cast<int>(next(30));
            writer.Resize(rows, columns);
            // The new model starts empty and is not given Begin's bytes again, so the next update
            // has to draw the whole frame without relying on anything shown before.
            model = TerminalModel(rows, columns, terminal.caps.backColourErase);
            // The frame never exceeds 25 by 80, while the terminal may have up to 29 rows and 89
            // columns or as few as 20 and 60. Larger and smaller terminals are both tried.
            frame = Blank(std::min(rows, 25), std::min(columns, 80), 0x1E);
          }
          break;
        default:
          for (int count = static_cast<int>(next(60)); count > 0; --count) {
            const size_t at = next(static_cast<uint32_t>(frame.cells.size()));
            // A braced list is evaluated from left to right, so the character is always drawn
            // before the attribute and the sequence does not depend on the compiler.
            frame.cells[at] = {kCharacters[next(10)], kAttributes[next(10)]};
          }
          break;
      }
      frame.cursor = next(3) == 0 ? pc::CursorShape::Underline : pc::CursorShape::Hidden;
      frame.cursorRow = static_cast<int>(next(static_cast<uint32_t>(frame.rows)));
      frame.cursorColumn = static_cast<int>(next(static_cast<uint32_t>(frame.columns)));
      ExpectShows(model, terminal, frame, writer.Update(frame),
                  std::string(type) + ", step " + std::to_string(step));
      // Without this the loop would go on after a mismatch and report the same wrong screen at
      // step after step.
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// The bytes of a row's text as UTF-8, its trailing blanks left out.
size_t TextBytes(const Frame& frame, int row) {
  size_t bytes = 0;
  // Blanks wait here until a visible character follows, so "a  b" counts 4 bytes and "ą" with
  // blanks after it counts 2.
  size_t pending = 0;
  for (int column = 0; column < frame.columns; ++column) {
    const char32_t c = frame.cells[static_cast<size_t>(row) * frame.columns + column].character;
    const size_t length = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    if (c == U' ') {
      pending += length;
    } else {
      bytes += pending + length;
      pending = 0;
    }
  }
  return bytes;
}

TEST(ScreenWriter, AOneLineMoveIsAScrollAndARowsEndIsErased) {
  const Terminal terminal = Describe("xterm-256color");
  ScreenWriter writer(terminal.caps, terminal.palette, kRows, kColumns);
  writer.Begin();
  writer.Update(Page(0));
  // The new bottom line and the status row's one changed cell, and little
  // else: the region, moving there, a line feed, colours.
  const std::string down = writer.Update(Page(1));
  EXPECT_NE(down.find("\x1b[1;24r"), std::string::npos) << Visible(down);
  EXPECT_LE(down.size(), TextBytes(Page(1), kRows - 2) + 60) << Visible(down);
  const std::string again = writer.Update(Page(2));
  EXPECT_EQ(again.find("\x1b[1;24r"), std::string::npos)
      << "the region stays set: " << Visible(again);
  EXPECT_LE(again.size(), TextBytes(Page(2), kRows - 2) + 60) << Visible(again);
  // A page turned: the shorter rows are erased at their ends, or the rows
  // are scrolled out of their region first and come in blank.
  const std::string page = writer.Update(Page(30));
  EXPECT_TRUE(page.find("\x1b[K") != std::string::npos ||
              page.find("\x1b[24S") != std::string::npos)
      << "shorter rows are erased: " << Visible(page);
  const std::string end = writer.End();
  EXPECT_NE(end.find("\x1b[1;25r"), std::string::npos) << "the whole screen scrolls again";
}

// The same bytes through a real terminal emulator: tmux, under the types
// a program meets inside it, read back with its colours and fed to a model
// of a terminal that knows nothing but what was captured.
TEST(ScreenWriter, TmuxShowsWhatTheModelShows) {
  for (const char* type : {"xterm-256color", "screen", "tmux-256color"}) {
    const Terminal terminal = Describe(type);
    ScreenWriter writer(terminal.caps, terminal.palette, kRows, kColumns);
    Frame last = Page(30);
    // No page contains this word, so finding it on the screen cannot be due to an earlier frame.
    Put(last, 5, 10, U"koniec ╔═╗ ąęłń", 0x70);
    // End's bytes are not added, so the terminal stays in the state the last frame left it in.
    std::string bytes = writer.Begin();
    for (const Frame& frame : {Page(0), Page(1), Page(2), Page(1), Page(25), last}) {
      bytes += writer.Update(frame);
    }
    // Declared before the session, the folder is destroyed after it, so the file outlives the
    // shell that reads it.
    const terminal_testing::TempFolder folder;
    const std::string path = folder.Write("bytes", bytes);
    const terminal_testing::TmuxSession tmux(type, kColumns, kRows);
    ASSERT_TRUE(tmux.started()) << type;
    // As docview has it: no output processing, nothing echoed.
    tmux.Command("stty -opost -echo; cat " + terminal_testing::Quoted(path) + "; sleep 30");
    // The sleep in the command keeps the shell from printing a prompt over the frame while it is
    // being captured.
    ASSERT_TRUE(tmux.WaitForText("koniec")) << type << "\n" << tmux.Screen();
    std::string styled;
    for (const char c : tmux.Styled()) {
      // The capture parts its rows with a bare line feed, which moves down without going back to
      // the first column.
      if (c == '\n') styled += '\r';
      styled += c;
    }
    // The extra row gives a line feed after row 25 somewhere to go; in a model of 25 rows it would
    // scroll the first row away.
    TerminalModel model(kRows + 1, kColumns, false);
    std::string error;
    ASSERT_TRUE(model.Feed(styled, error)) << type << ": " << error;
    // A capture leaves out the blanks after a row's last character.
    for (int row = 0; row < kRows; ++row) {
      const auto rowAt = last.cells.begin() + static_cast<std::ptrdiff_t>(row) * kColumns;
      // For an entirely blank row this falls to 0 and nothing is compared.
      int end = kColumns;
      while (end > 0 && rowAt[end - 1].character == U' ') --end;
      for (int column = 0; column < end; ++column) {
        const ModelCell wanted = Expected(terminal, rowAt[column]);
        const ModelCell& shown = model.At(row, column);
        ASSERT_TRUE(Looks(shown, wanted)) << type << ": cell " << row << "," << column << "\n"
                                          << tmux.Screen();
      }
    }
  }
}

}  // namespace
}  // namespace terminal
