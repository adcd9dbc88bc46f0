// The monitor: the emulated adapter's text page in the taken terminal, each
// cell as the character its glyph draws in the current character generator,
// so no byte of the document ever reaches the terminal as a control code.
// Only the cells the adapter marks as changed are looked at again, and the
// screen writer sends only what the terminal does not show yet.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
  const std::array<char32_t, 256>& ShownCharacters(const emu::Adapter& adapter);

  ScreenWriter writer_;
  Frame frame_;
  int terminalRows_;
  int terminalColumns_;
  bool wholePage_ = true;              // every cell of the frame to be read afresh
  std::array<char32_t, 256> shown_{};  // of each code, for the generator counted below
  uint32_t shownGeneratorChanges_ = 0;
  bool shownBuilt_ = false;
  emu::ScreenChanges changes_;
  std::vector<uint8_t> page_;  // the page's bytes as the frame shows them
};

// The character the terminal shows for a glyph: itself when it is printable
// and one column wide, otherwise U+FFFD.
char32_t ShownCharacter(char32_t glyph);

}  // namespace terminal
