#include "platform/terminal/monitor.h"

#include <algorithm>
#include <cstdint>

namespace terminal {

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

// Columns first..last of a row, from the page into the frame; a row of the
// page lies in one piece, since a page never wraps its segment.
void Monitor::ReadCells(const emu::Machine& machine, int row, int first, int last) {
  const emu::GlyphCharacters& drawn = glyphs_.Of(machine.adapter);
  const uint8_t* page = machine.memory.get() + emu::CellAddress(machine, static_cast<uint16_t>(row),
                                                                static_cast<uint16_t>(first));
  ScreenCell* cell = frame_.cells.data() + static_cast<size_t>(row) * frame_.columns + first;
  for (int column = first; column <= last; ++column, ++cell, page += 2) {
    cell->character = drawn[page[0]];
    cell->attribute = page[1];
  }
}

void Monitor::ReadWholePage(const emu::Machine& machine) {
  frame_.repeats.clear();
  for (int row = 0; row < frame_.rows; ++row) ReadCells(machine, row, 0, frame_.columns - 1);
}

// The rows the BIOS scrolled move in the frame as they moved on the page,
// and the writer is told; then the marked cells are read. On a frame cut
// from a larger page rows come in from outside it: all is read again.
void Monitor::FollowChanges(const emu::Machine& machine) {
  const bool wholePage =
      frame_.rows == machine.adapter.rows && frame_.columns == machine.adapter.columns;
  if (!changes_.scrolls.empty() && !wholePage) {
    ReadWholePage(machine);
    return;
  }
  frame_.repeats.resize(static_cast<size_t>(frame_.rows));
  for (int row = 0; row < frame_.rows; ++row) frame_.repeats[static_cast<size_t>(row)] = row;
  emu::CatchUp(
      changes_, frame_.rows, frame_.columns,
      [&](const emu::RowScroll& scroll) {
        emu::MoveRows(frame_.cells.data(), static_cast<size_t>(frame_.columns), scroll);
        emu::MoveRows(frame_.repeats.data(), 1, scroll);
        frame_.scrolls.push_back({scroll.top, scroll.bottom, scroll.lines, scroll.up});
      },
      [&](int row, int first, int last) {
        frame_.repeats[static_cast<size_t>(row)] = -1;
        ReadCells(machine, row, first, last);
      });
}

std::string Monitor::Update(emu::Machine& machine) {
  Fit(machine);
  emu::TakeScreenChanges(machine, changes_);
  frame_.scrolls.clear();
  if (wholePage_ || changes_.wholeScreen) {
    ReadWholePage(machine);
  } else {
    FollowChanges(machine);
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
