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
#include "platform/terminal/capability_format.h"
#include "platform/terminal/colours.h"

namespace terminal {

// A cell as the terminal is to show it: a character (printable and one
// column wide; anything else is drawn as U+FFFD) in a PC attribute.
struct ScreenCell {
  char32_t character = U' ';
  uint8_t attribute = 0x07;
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

// The capabilities of a terminfo entry the writer uses, as strings (empty
// where the entry lacks one; padding already taken out) and flags.
struct TerminalCapabilities {
  std::string enterCaMode, exitCaMode, keypadXmit, keypadLocal;
  std::string clearScreen, clrEol, clrEos, cursorHome;
  std::string cursorAddress, columnAddress, rowAddress;
  std::string parmRight, parmLeft, parmUp, parmDown;
  std::string cursorRight, cursorLeft, cursorUp, cursorDown, carriageReturn;
  std::string changeScrollRegion, scrollForward, scrollReverse, parmIndex, parmRindex;
  std::string exitAttributeMode, enterBold, enterBlink, enterUnderline, enterReverse;
  std::string setAForeground, setABackground, setForeground, setBackground;
  std::string cursorInvisible, cursorNormal, cursorVisible;
  bool autoRightMargin = false;
  bool eatNewlineGlitch = false;
  bool backColourErase = false;
  bool moveStandoutMode = false;
  int colours = -1;
  int pairs = -1;
};

// The capabilities of the entry setupterm made current.
TerminalCapabilities CurrentTerminalCapabilities();
// The capabilities of terminal type `type` (null: $TERM), the entry in force
// left as it was; false when the database has no such type.
bool CapabilitiesOfType(const char* type, TerminalCapabilities& capabilities);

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

  // One key a cell for what it shows: the character and the colours and
  // renditions it is seen in (a blank keeps only what a blank shows).
  using Key = uint64_t;

  // What the writer knows of the terminal besides its cells.
  struct Rendition {
    int16_t foreground = -1;  // -1: the terminal's own
    int16_t background = -1;
    bool bold = false;
    bool blink = false;
    bool underline = false;
    bool reverse = false;
    bool operator==(const Rendition&) const = default;
  };
  struct Cursor {
    int row = -1;     // -1: not known
    int column = -1;  // == the terminal's columns: past the last one, a wrap pending
    bool renditionKnown = false;
    Rendition rendition;
    int regionTop = -1;  // the scroll region; -1: not known
    int regionBottom = -1;
    int visibility = -1;  // 0 hidden, 1 normal, 2 very visible; -1: not known
  };
  struct State {
    std::vector<Key> shown;  // rows x columns
    Cursor cursor;
  };

 private:
  // The frame, as keys over the whole terminal (a key holds the character
  // drawn), and the attribute of each cell; kept from update to update for
  // its storage.
  struct Desired {
    int rows = 0;  // the frame's, within the terminal
    int columns = 0;
    bool wholeTerminal = false;  // the frame covers every cell
    std::vector<Key> keys;       // terminal rows x columns
    std::vector<uint8_t> attributes;
    bool kept = false;  // keys hold the last frame given, for its rows to be reused
  };
  struct ScrollPlan;
  struct Way;
  struct Move;

  bool Draw(State& state, const Desired& desired, bool clear, const ScrollPlan* scroll,
            size_t budget, std::string& out);
  void DrawRow(State& state, const Desired& desired, int row, std::string& out);
  void WriteSpan(State& state, const Desired& desired, int row, int first, int last,
                 std::string& out) const;
  void WriteCells(State& state, const Desired& desired, int row, int first, int end,
                  std::string& out) const;
  size_t LeastForward(int distance, int to) const;
  void Clear(State& state, const Desired& desired, std::string& out) const;
  ScrollPlan BestScroll(const State& state, const Desired& desired);
  void Scroll(State& state, const Desired& desired, const ScrollPlan& plan, std::string& out) const;
  void MoveTo(Cursor& cursor, int row, int column, std::string& out) const;
  void MoveTo(Cursor& cursor, int row, int column, const Move& move, std::string& out) const;
  Move PlanMove(const Cursor& cursor, int row, int column) const;
  void AppendMove(const Move& move, const Cursor& cursor, int row, int column,
                  std::string& out) const;
  Way HorizontalWay(int from, int to) const;
  void AppendHorizontal(const Way& way, int from, int to, std::string& out) const;
  Rendition Target(const Cursor& cursor, const Rendition& wanted, bool blank) const;
  void SetRendition(Cursor& cursor, const Rendition& wanted, bool blank, std::string& out) const;
  void SetRegion(Cursor& cursor, int top, int bottom, std::string& out) const;
  Key ErasedKey(const Cursor& cursor) const;
  bool CanErase(const Rendition& rendition) const;

  TerminalCapabilities caps_;
  // The capabilities with parameters, ready to be filled in.
  CapabilityFormat cursorAddress_, columnAddress_, rowAddress_;
  CapabilityFormat parmRight_, parmLeft_, parmUp_, parmDown_;
  CapabilityFormat changeScrollRegion_, parmIndex_, parmRindex_;
  CapabilityFormat setAForeground_, setABackground_, setForeground_, setBackground_;
  Palette palette_;
  int rows_;
  int columns_;
  std::vector<Rendition> renditions_;  // of each PC attribute
  std::vector<char> hidden_;           // the attribute shows no character
  std::vector<Key> textKeys_;          // of each PC attribute: a key less its character
  std::vector<Key> blankKeys_;         // of each PC attribute: the key of a blank
  State state_;
  bool invalid_ = true;
  // Storage kept between updates: the frame as keys, the ways tried, the
  // rows a scroll would leave in place, a row's erased end.
  Desired desired_;
  State trial_;
  std::string attempt_;
  std::vector<char> settledRows_;
  std::string erased_;
};

}  // namespace terminal
