#include "platform/terminal/monitor.h"

#include <curses.h>

#include <algorithm>
#include <cwchar>

#include "platform/emulated/font_catalogue.h"

namespace terminal {

namespace {

constexpr char32_t kReplacement = U'\uFFFD';

attr_t Renditions(const CellLook& look) {
  attr_t renditions = A_NORMAL;
  if (look.bold) renditions |= A_BOLD;
  if (look.blink) renditions |= A_BLINK;
  if (look.underline) renditions |= A_UNDERLINE;
  if (look.reverse) renditions |= A_REVERSE;
  return renditions;
}

void MakeCell(cchar_t& cell, char32_t glyph, uint8_t attribute, Palette palette) {
  const CellLook look = LookOfAttribute(attribute, palette);
  const wchar_t text[2] = {look.hidden ? L' ' : static_cast<wchar_t>(ShownCharacter(glyph)), L'\0'};
  setcchar(&cell, text, Renditions(look), PairOfAttribute(attribute, palette), nullptr);
}

// Redraws row `row` when any of its cells changed since the last look.
void PresentRow(Monitor& monitor, Palette palette, const emu::Machine& machine, uint16_t row,
                const emu::GlyphCharacters& glyphs, std::vector<cchar_t>& line) {
  const emu::Adapter& adapter = machine.adapter;
  bool changed = false;
  for (size_t column = 0; column < line.size(); ++column) {
    ShownCell& shown = monitor.shown[size_t{row} * adapter.columns + column];
    const auto at = static_cast<uint16_t>(column);
    const uint8_t code = emu::CellCharacter(machine, row, at);
    const ShownCell now = {glyphs[code], emu::CellAttribute(machine, row, at), true};
    if (shown.known && shown.glyph == now.glyph && shown.attribute == now.attribute) continue;
    shown = now;
    changed = true;
  }
  if (!changed) return;
  for (size_t column = 0; column < line.size(); ++column) {
    const ShownCell& shown = monitor.shown[size_t{row} * adapter.columns + column];
    MakeCell(line[column], shown.glyph, shown.attribute, palette);
  }
  mvwadd_wchnstr(stdscr, row, 0, line.data(), static_cast<int>(line.size()));
}

void PlaceCursor(Monitor& monitor, const emu::Machine& machine, int rows, int columns) {
  const pc::CursorShape shape = emu::CursorShapeOf(machine);
  const int row = emu::CursorRow(machine);
  const int column = emu::CursorColumn(machine);
  int visibility = 0;
  if (shape != pc::CursorShape::Hidden && row < rows && column < columns) {
    visibility = shape == pc::CursorShape::Block ? 2 : 1;
    wmove(stdscr, row, column);
  }
  if (visibility != monitor.cursorVisibility) {
    curs_set(visibility);
    monitor.cursorVisibility = visibility;
  }
  leaveok(stdscr, visibility == 0 ? TRUE : FALSE);
}

}  // namespace

char32_t ShownCharacter(char32_t glyph) {
  if (glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) return kReplacement;
  if (wcwidth(static_cast<wchar_t>(glyph)) != 1) return kReplacement;
  return glyph;
}

void PresentScreen(Monitor& monitor, Palette palette, const emu::Machine& machine) {
  const emu::Adapter& adapter = machine.adapter;
  const size_t cells = size_t{adapter.rows} * adapter.columns;
  if (monitor.shown.size() != cells) monitor.shown.assign(cells, ShownCell{});
  const int rows = std::min<int>(adapter.rows, LINES);
  const int columns = std::min<int>(adapter.columns, COLS);
  std::vector<cchar_t> line(static_cast<size_t>(std::max(columns, 0)));
  // Each code's glyph is looked up once a look, not once a cell.
  const emu::GlyphCharacters glyphs = emu::CharactersOfGlyphs(adapter);
  for (int row = 0; row < rows; ++row) {
    PresentRow(monitor, palette, machine, static_cast<uint16_t>(row), glyphs, line);
  }
  PlaceCursor(monitor, machine, rows, columns);
  wnoutrefresh(stdscr);
  doupdate();
}

void RepaintAfterResize(Monitor& monitor, Palette palette, const emu::Machine& machine) {
  monitor.shown.assign(monitor.shown.size(), ShownCell{});
  werase(stdscr);
  clearok(curscr, TRUE);
  PresentScreen(monitor, palette, machine);
}

}  // namespace terminal
