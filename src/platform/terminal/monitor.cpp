#include "platform/terminal/monitor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>

namespace terminal {

namespace {

constexpr char32_t kReplacement = U'\uFFFD';

}  // namespace

char32_t ShownCharacter(char32_t glyph) {
  if (glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) return kReplacement;
  if (wcwidth(static_cast<wchar_t>(glyph)) != 1) return kReplacement;
  return glyph;
}

Monitor::Monitor(const Session& session)
    : writer_(session.capabilities, session.palette, session.rows, session.columns),
      terminalRows_(session.rows),
      terminalColumns_(session.columns) {}

std::string Monitor::Begin() {
  wholePage_ = true;
  return writer_.Begin();
}

std::string Monitor::End() {
  return writer_.End();
}

void Monitor::Resize(int rows, int columns) {
  terminalRows_ = rows;
  terminalColumns_ = columns;
  writer_.Resize(rows, columns);
  wholePage_ = true;
}

// The frame is the adapter's page as far as the terminal holds it; a larger
// terminal shows the page in its top left.
void Monitor::Fit(const emu::Machine& machine) {
  const int rows = std::min<int>(machine.adapter.rows, terminalRows_);
  const int columns = std::min<int>(machine.adapter.columns, terminalColumns_);
  if (rows == frame_.rows && columns == frame_.columns) return;
  frame_.rows = rows;
  frame_.columns = columns;
  frame_.cells.assign(static_cast<size_t>(rows) * columns, ScreenCell{});
  wholePage_ = true;
}

// What each code shows, looked up again only when the character generator
// has changed: a cell then costs one lookup.
const std::array<char32_t, 256>& Monitor::ShownCharacters(const emu::Adapter& adapter) {
  if (!shownBuilt_ || shownGeneratorChanges_ != adapter.generatorChanges) {
    const emu::GlyphCharacters glyphs = emu::CharactersOfGlyphs(adapter);
    for (size_t code = 0; code < glyphs.size(); ++code) shown_[code] = ShownCharacter(glyphs[code]);
    shownGeneratorChanges_ = adapter.generatorChanges;
    shownBuilt_ = true;
  }
  return shown_;
}

namespace {

// A row of the page lies in one piece: a page never wraps its segment.
const uint8_t* PageRow(const emu::Machine& machine, int row, int column) {
  return machine.memory.get() +
         emu::CellAddress(machine, static_cast<uint16_t>(row), static_cast<uint16_t>(column));
}

}  // namespace

std::string Monitor::Update(emu::Machine& machine) {
  Fit(machine);
  emu::TakeScreenChanges(machine, changes_);
  const bool whole = wholePage_ || changes_.wholeScreen;
  const size_t rowBytes = static_cast<size_t>(frame_.columns) * 2;
  const auto rowCells = [&](std::vector<ScreenCell>& cells, int row) {
    return cells.data() + static_cast<size_t>(row) * frame_.columns;
  };
  frame_.repeats.clear();
  if (whole) {
    page_.resize(static_cast<size_t>(frame_.rows) * rowBytes);
    for (int row = 0; row < frame_.rows; ++row) {
      std::memcpy(page_.data() + row * rowBytes, PageRow(machine, row, 0), rowBytes);
    }
  } else {
    frame_.repeats.resize(static_cast<size_t>(frame_.rows));
    for (int row = 0; row < frame_.rows; ++row) frame_.repeats[row] = row;
  }
  if (!whole && changes_.any) {
    // A row whose bytes are those of a row just above or below as it was
    // (a scroll moves every row of the page) is that row's cells again.
    bool moved = false;
    for (int row = 0; row < frame_.rows; ++row) {
      if (static_cast<size_t>(row) >= changes_.rows.size() || !changes_.rows[row].Any()) continue;
      const uint8_t* now = PageRow(machine, row, 0);
      int& from = frame_.repeats[row];
      from = -1;
      for (const int was : {row, row + 1, row - 1}) {
        if (was >= 0 && was < frame_.rows &&
            std::memcmp(now, page_.data() + was * rowBytes, rowBytes) == 0) {
          from = was;
          break;
        }
      }
      moved = moved || (from >= 0 && from != row);
    }
    // Rows that move both ways (rows that happen to be alike) are read afresh.
    if (moved && !MoveRepeatedRows(frame_.cells.data(), frame_.repeats,
                                   static_cast<size_t>(frame_.columns))) {
      for (int row = 0; row < frame_.rows; ++row) {
        if (frame_.repeats[row] != row) frame_.repeats[row] = -1;
      }
    }
    const std::array<char32_t, 256>& shown = ShownCharacters(machine.adapter);
    for (int row = 0; row < frame_.rows; ++row) {
      if (frame_.repeats[row] == row) continue;
      std::memcpy(page_.data() + row * rowBytes, PageRow(machine, row, 0), rowBytes);
      if (frame_.repeats[row] >= 0) continue;
      const int first = changes_.rows[row].first;
      const int last = std::min<int>(changes_.rows[row].last, frame_.columns - 1);
      const uint8_t* page = PageRow(machine, row, first);
      ScreenCell* cell = rowCells(frame_.cells, row) + first;
      for (int column = first; column <= last; ++column, ++cell, page += 2) {
        cell->character = shown[page[0]];
        cell->attribute = page[1];
      }
    }
  } else if (whole) {
    const std::array<char32_t, 256>& shown = ShownCharacters(machine.adapter);
    for (int row = 0; row < frame_.rows; ++row) {
      const uint8_t* page = page_.data() + row * rowBytes;
      ScreenCell* cell = rowCells(frame_.cells, row);
      for (int column = 0; column < frame_.columns; ++column, ++cell, page += 2) {
        cell->character = shown[page[0]];
        cell->attribute = page[1];
      }
    }
  }
  wholePage_ = false;
  frame_.cursorRow = emu::CursorRow(machine);
  frame_.cursorColumn = emu::CursorColumn(machine);
  frame_.cursor = emu::CursorShapeOf(machine);
  if (frame_.cursorRow >= frame_.rows || frame_.cursorColumn >= frame_.columns) {
    frame_.cursor = pc::CursorShape::Hidden;
  }
  return writer_.Update(frame_);
}

}  // namespace terminal
