// Writing a row of the terminal: which characters it may be sent and what
// stands in for the rest, the colours and renditions of each PC attribute,
// and for a row that differs from what the terminal shows the fewest bytes
// that bring it there (the changed cells, the unchanged ones between where
// that is shorter than moving past them, an erase of its end).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/colours.h"
#include "platform/terminal/cursor_motion.h"
#include "platform/terminal/terminal_capabilities.h"

namespace terminal {

// The character the terminal is sent for a glyph: itself when it is
// printable and one column wide (as a UTF-8 terminal has it, whatever the
// locale), otherwise U+FFFD. The one place that decides it.
char32_t ShownCharacter(char32_t glyph);

// A cell as the terminal shows it, packed into one number so that two cells
// compare in one step: the character and the colours and renditions it is
// seen in (a blank keeps only what a blank shows). The bits: the character in bits 0-20, foreground
// + 1 in 21-29, background + 1 in 30-38, then bold, blink, underline, reverse.
using PackedCell = uint64_t;
constexpr PackedCell kUnknown = ~PackedCell{0};  // no character is that large
constexpr PackedCell kOutside = kUnknown - 1;    // outside the frame: left as it is

inline PackedCell PackCell(char32_t character, const Rendition& look) {
  if (character == U' ') {
    const int paint = look.reverse ? look.foreground : look.background;
    return PackedCell{U' '} | (PackedCell(paint + 1) << 30) | (PackedCell{look.underline} << 41) |
           (PackedCell{look.reverse} << 42);
  }
  return PackedCell{character} | (PackedCell(look.foreground + 1) << 21) |
         (PackedCell(look.background + 1) << 30) | (PackedCell{look.bold} << 39) |
         (PackedCell{look.blink} << 40) | (PackedCell{look.underline} << 41) |
         (PackedCell{look.reverse} << 42);
}

inline char32_t CharacterOf(PackedCell cell) {
  return static_cast<char32_t>(cell & 0x1FFFFF);
}

inline bool IsBlankCell(PackedCell cell) {
  return (cell & 0x1FFFFF) == U' ' && cell < kOutside;
}

// What the terminal shows: its cells and its cursor.
struct State {
  std::vector<PackedCell> shown;  // rows x columns
  Cursor cursor;
};

// The frame to show, as packed cells over the whole terminal (each holds the
// character drawn), and the attribute of each cell.
struct DesiredScreen {
  int rows = 0;  // the frame's, within the terminal
  int columns = 0;
  bool wholeTerminal = false;     // the frame covers every cell
  std::vector<PackedCell> cells;  // terminal rows x columns
  std::vector<uint8_t> attributes;
  bool kept = false;  // the cells hold the last frame given, for its rows to be reused
};

class RowWriter {
 public:
  // `caps` and `motion` are the writer's own, kept by reference.
  RowWriter(const TerminalCapabilities& caps, const CursorMotion& motion, Palette palette, int rows,
            int columns);
  void Resize(int rows, int columns);

  // A frame's cell, packed.
  PackedCell PackedCellOf(char32_t character, uint8_t attribute) {
    const char32_t shown = hidden_[attribute] != 0 ? U' ' : Shown(character);
    return shown == U' ' ? blankLooks_[attribute] : textLooks_[attribute] | shown;
  }
  const Rendition& RenditionOf(uint8_t attribute) const { return renditions_[attribute]; }

  // Brings the terminal's pen to `wanted` (for a blank, as far as a blank
  // shows it).
  void SetRendition(Cursor& cursor, const Rendition& wanted, bool blank, std::string& out) const;
  // Whether an erase leaves cells of `rendition`.
  bool CanErase(const Rendition& rendition) const;
  // Whether erase string `erase` resets the pen before it erases (SCO's el
  // is ESC [ m ESC [ K): it then erases in the terminal's own colours, and
  // leaves the pen so.
  static bool ResetsPen(const std::string& erase);
  // The packed cell an erase leaves, with the pen of `cursor`.
  PackedCell ErasedCell(const Cursor& cursor) const;

  // Brings row `row` of the terminal to the desired one.
  void DrawRow(State& state, const DesiredScreen& desired, int row, std::string& out);

 private:
  char32_t Shown(char32_t glyph) {
    ShownSlot& slot = shown_[(glyph ^ (glyph >> 10)) & (shown_.size() - 1)];
    if (slot.glyph != glyph) slot = {glyph, ShownCharacter(glyph)};
    return slot.shown;
  }
  Rendition Target(const Cursor& cursor, const Rendition& wanted, bool blank) const;
  void SetColours(const Rendition& target, const Rendition& now, std::string& out) const;
  bool RewritesAsItIs(const Cursor& cursor, const DesiredScreen& desired, int row, int from, int to,
                      size_t& bytes) const;
  void PassOver(State& state, const DesiredScreen& desired, int row, int from, int to,
                std::string& out) const;
  void PutCell(Cursor& cursor, const DesiredScreen& desired, size_t at, std::string& out) const;
  void WriteSpan(State& state, const DesiredScreen& desired, int row, int first, int last,
                 std::string& out) const;
  void WriteCells(State& state, const DesiredScreen& desired, int row, int first, int end,
                  std::string& out) const;
  void DrawColumns(State& state, const DesiredScreen& desired, int row, int last, std::string& out);
  void EraseEnd(State& state, const DesiredScreen& desired, int row, int from, int changedLast,
                std::string& out);
  bool CornerDrawable() const;
  void DrawCorner(State& state, const DesiredScreen& desired, std::string& out) const;

  const TerminalCapabilities& caps_;
  const CursorMotion& motion_;
  int rows_;
  int columns_;
  CapabilityFormat setAForeground_, setABackground_, setForeground_, setBackground_;
  std::array<Rendition, 256> renditions_{};  // of each PC attribute
  std::array<char, 256> hidden_{};           // the attribute shows no character
  std::array<PackedCell, 256>
      textLooks_{};  // of each PC attribute: a packed cell less its character
  std::array<PackedCell, 256> blankLooks_{};  // of each PC attribute: a packed blank
  // What ShownCharacter said of the glyphs met lately.
  struct ShownSlot {
    char32_t glyph;
    char32_t shown;
  };
  std::array<ShownSlot, 1024> shown_;
  bool eraseEndResets_;  // ResetsPen of el
  std::string erased_;   // a row's erased end, kept for its storage
};

}  // namespace terminal
