// The monitor: the emulated adapter's text page in the taken terminal, each
// cell as the character its glyph draws in the current character generator,
// so no byte of the document ever reaches the terminal as a control code.
// Only what the adapter says changed is looked at again: the rows its BIOS
// scrolled are moved, and told to the screen writer, and the cells marked
// are read afresh; the writer sends only what the terminal does not show
// yet.
#pragma once

#include <string>

#include "platform/emulated/font_catalogue.h"
#include "platform/emulated/machine.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/session.h"

namespace terminal {

class Monitor {
 public:
  explicit Monitor(const Session& session);

  // The bytes that take the terminal for the page: the next update draws
  // every cell.
  std::string Begin();
  // The bytes that bring the terminal up to the adapter's page and cursor.
  std::string Update(emu::Machine& machine);
  // The bytes that give the terminal back.
  std::string End();
  // The terminal is now `rows` x `columns`: what of the page fits is drawn
  // afresh by the next update.
  void Resize(int rows, int columns);

 private:
  void Fit(const emu::Machine& machine);
  void ReadWholePage(const emu::Machine& machine);
  void FollowChanges(const emu::Machine& machine);
  void ReadCells(const emu::Machine& machine, int row, int first, int last);

  ScreenWriter writer_;
  Frame frame_;
  int terminalRows_;
  int terminalColumns_;
  bool wholePage_ = true;  // every cell of the frame to be read afresh
  emu::GlyphTable glyphs_;
  emu::ScreenChanges changes_;
};

}  // namespace terminal
