// The terminal's cursor as the screen writer moves it: of the moves the
// entry offers (an address, a row or a column address, moves by a parameter
// or by single steps, line feeds, a return, home) the one of fewest bytes,
// each candidate weighed before any is written; and the scroll region,
// whose margins the relative moves keep within.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/terminal/capability_format.h"
#include "platform/terminal/terminal_capabilities.h"

namespace terminal {

// The colours and renditions the terminal writes with.
struct Rendition {
  int16_t foreground = -1;  // -1: the terminal's own
  int16_t background = -1;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  bool operator==(const Rendition&) const = default;
};

// What the writer knows of the terminal besides its cells.
struct Cursor {
  int row = -1;     // -1: not known
  int column = -1;  // == the terminal's columns: past the last one, a wrap pending
  bool renditionKnown = false;
  Rendition rendition;
  int regionTop = -1;  // the scroll region; -1: not known
  int regionBottom = -1;
  int visibility = -1;  // 0 hidden, 1 normal, 2 very visible; -1: not known
};

// Whether a move would take the pen's standout modes with it: where the
// entry says they may not survive a move, they are reset before it.
bool LosesRendition(const TerminalCapabilities& caps, const Cursor& cursor);

class CursorMotion {
 public:
  // For a terminal of `rows` x `columns` described by `caps` (kept by
  // reference: the writer's own, whose carriage return is never empty).
  CursorMotion(const TerminalCapabilities& caps, int rows, int columns);
  void Resize(int rows, int columns);

  // A way along a row from a known column, and its bytes.
  struct Way {
    enum Kind : uint8_t { None, Stay, Address, Parm, Steps, Return, ReturnParm, ReturnSteps };
    Kind kind = None;
    size_t length = 0;
  };
  // A way to a cell, weighed before any of it is written.
  struct Move {
    enum Kind : uint8_t { None, Address, Home, Feeds, Relative, HomeDown };
    enum Vertical : uint8_t { Same, RowAddress, Parm, Steps };
    Kind kind = None;
    Vertical vertical = Same;
    bool returnFirst = false;  // a return, then along the row from its start
    Way way;                   // along the row, after the rest
    size_t length = 0;
  };

  // The shortest move from where `cursor` is to row, column: the first of
  // the shortest in the order the candidates are listed.
  Move Plan(const Cursor& cursor, int row, int column) const;
  // Makes `move` (planned for row, column) and notes where the cursor is.
  void Make(Cursor& cursor, int row, int column, const Move& move, std::string& out) const;
  // Plan and Make, nothing where the cursor already is.
  void MoveTo(Cursor& cursor, int row, int column, std::string& out) const;
  // No move along a row from a column to `to`, `distance` columns on, is
  // shorter than this.
  size_t LeastForward(int distance, int to) const;

  // Sets the scroll region to rows top..bottom; without csr the region is
  // the whole screen for good.
  void SetRegion(Cursor& cursor, int top, int bottom, std::string& out) const;
  bool HasRegions() const { return changeScrollRegion_.Present(); }
  const CapabilityFormat& parmIndex() const { return parmIndex_; }
  const CapabilityFormat& parmRindex() const { return parmRindex_; }

 private:
  struct Vertical {
    Move::Vertical kind;
    size_t length;
  };
  using Verticals = std::array<Vertical, 3>;
  Way Along(int from, int to) const;
  int VerticalsTo(const Cursor& cursor, int row, Verticals& verticals) const;
  bool Crosses(const Cursor& cursor, int row) const;
  void AppendAlong(const Way& way, int from, int to, std::string& out) const;
  void AppendVertical(const Move& move, const Cursor& cursor, int row, std::string& out) const;
  void Append(const Move& move, const Cursor& cursor, int row, int column, std::string& out) const;

  const TerminalCapabilities& caps_;
  int rows_;
  int columns_;
  CapabilityFormat cursorAddress_, columnAddress_, rowAddress_;
  CapabilityFormat parmRight_, parmLeft_, parmUp_, parmDown_;
  CapabilityFormat changeScrollRegion_, parmIndex_, parmRindex_;
};

}  // namespace terminal
