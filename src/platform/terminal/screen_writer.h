// A screen writer on the terminfo database: it keeps what the terminal
// shows (a back buffer of cells) and, for each new screen, sends the
// fewest bytes it finds that bring the terminal there: a scroll of a
// region where rows moved (csr with ind/ri or indn/rin), a clear where
// little stays, erasing row ends in the right colour, the cheapest cursor
// motion the entry offers, colours and renditions only where they change.
// Each update is assembled in memory, for the caller to send in one write.
// Whatever capability an entry lacks, the writer does without it: at worst
// it moves with cup and writes every changed cell.
//
// The writer never reads or writes the terminal itself: it returns bytes.
// The front end sends them, decodes keys, and tells the writer when the
// terminal's contents are no longer what the writer last made them
// (a resize, a return from suspension): Invalidate, then the next Update
// redraws the whole screen.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/cursor_motion.h"
#include "platform/terminal/row_writer.h"
#include "platform/terminal/terminal_capabilities.h"

namespace terminal {

// A cell as the terminal is to show it: a character (printable and one
// column wide; anything else is drawn as U+FFFD) in a PC attribute.
struct ScreenCell {
  char32_t character = U' ';
  uint8_t attribute = 0x07;
};

// Rows top..bottom of a frame moved `lines` rows up (toward row 0) or down,
// those that came in new.
struct FrameScroll {
  int top = 0;
  int bottom = 0;
  int lines = 0;
  bool up = true;
};

// What the terminal is to show: the cells of its top left rows x columns
// (the rest of the terminal stays blank) and the cursor.
struct Frame {
  int rows = 0;
  int columns = 0;
  std::vector<ScreenCell> cells;  // row after row
  int cursorRow = 0;
  int cursorColumn = 0;
  pc::CursorShape cursor = pc::CursorShape::Hidden;
  // For each row, the row of the frame last given to Update whose cells it
  // repeats, or -1: only those rows are looked at afresh. Empty: every row.
  std::vector<int> repeats;
  // The scrolls of whole rows that took the last frame given to Update to
  // this one, in order, where someone knows them: the writer tries them
  // first, and looks for a scroll of its own only where none is told.
  std::vector<FrameScroll> scrolls;
};

// Rows that repeat another row of the last frame, moved in place within
// `rows` (each `width` cells long): a row is read before it is written over,
// which holds while every moved row comes from the same side. False, with
// nothing moved, when rows move both ways.
template <typename Cell>
bool MoveRepeatedRows(Cell* rows, const std::vector<int>& repeats, size_t width) {
  const int count = static_cast<int>(repeats.size());
  bool fromBelow = false;
  bool fromAbove = false;
  for (int row = 0; row < count; ++row) {
    const int from = repeats[static_cast<size_t>(row)];
    if (from >= 0 && from != row) (from > row ? fromBelow : fromAbove) = true;
  }
  if (fromBelow && fromAbove) return false;
  for (int step = 0; step < count; ++step) {
    const int row = fromAbove ? count - 1 - step : step;
    const int from = repeats[static_cast<size_t>(row)];
    if (from >= 0 && from != row) {
      std::copy_n(rows + static_cast<size_t>(from) * width, width,
                  rows + static_cast<size_t>(row) * width);
    }
  }
  return true;
}

class ScreenWriter {
 public:
  // For a terminal of `rows` x `columns` described by `capabilities`;
  // `palette` as colours.h chooses it for the entry.
  ScreenWriter(TerminalCapabilities capabilities, Palette palette, int rows, int columns);
  ScreenWriter(const ScreenWriter&) = delete;
  ScreenWriter& operator=(const ScreenWriter&) = delete;

  // The bytes that take the terminal: the alternate screen, the keypad's
  // keys, the whole screen as the scroll region. The next Update draws the
  // whole screen.
  std::string Begin();
  // The bytes that bring the terminal from what it shows to `frame`.
  std::string Update(const Frame& frame);
  // The bytes that give the terminal back: renditions, scroll region,
  // cursor, keypad and screen as a shell expects them.
  std::string End();

  // The terminal no longer shows what the writer last made it show: the
  // next Update clears it and draws everything.
  void Invalidate();
  // The terminal is now `rows` x `columns`; as Invalidate.
  void Resize(int rows, int columns);

 private:
  // A scroll of the terminal's rows: region top..bottom, `lines` up or down.
  struct ScrollPlan {
    bool up = true;
    int lines = 0;  // 0: no scroll
    int top = 0;
    int bottom = 0;
  };
  using ScrollPlans = std::vector<ScrollPlan>;

  void TakeFrame(const Frame& frame);
  void ConvertRows(const Frame& frame, bool reuse);
  bool Draw(State& state, bool clear, const ScrollPlans& scrolls, size_t budget, std::string& out);
  void DrawShortest(const ScrollPlans& scrolls, const ScrollPlan& clearing, std::string& out);
  void PlaceCursor(const Frame& frame, std::string& out);
  void Clear(State& state, std::string& out) const;
  bool Told(const Frame& frame, ScrollPlans& plans) const;
  ScrollPlan ClearingScroll(const State& state) const;
  int RowInPen(const State& state, const ScrollPlans& scrolls) const;
  ScrollPlan BestScroll(const State& state);
  void Consider(const State& state, bool up, int lines, int& bestGain, ScrollPlan& best) const;
  bool RowsEqual(const State& state, int wanted, int shown) const;
  void Scroll(State& state, const ScrollPlan& plan, std::string& out) const;

  TerminalCapabilities caps_;
  int rows_;
  int columns_;
  CursorMotion motion_;
  RowWriter rowWriter_;
  State state_;
  bool invalid_ = true;
  // Storage kept between updates: the frame as keys, the ways tried, the
  // rows a scroll would leave in place, the scrolls to try.
  DesiredScreen desired_;
  State trial_;
  State cleared_;
  std::string attempt_;
  std::vector<char> settledRows_;
  ScrollPlans scrolls_;
};

}  // namespace terminal
