// The emulated PC's keyboard, monitor, clock and printers in a real
// terminal. The terminal is taken when the program first shows something;
// a run that never draws (/v, a missing file, a message) needs none, and
// one that does, on a machine without a usable terminal, is left there
// (emu::LeaveRun) for main to say why.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "platform/emulated/machine.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/monitor.h"
#include "platform/terminal/printer_ports.h"
#include "platform/terminal/session.h"

namespace terminal {

// Why a run was left.
constexpr int kLeftWithoutTerminal = 1;  // nothing usable to draw on
constexpr int kLeftWithoutScreen = 2;    // the terminal could not be taken

class TerminalFrontend : public emu::Frontend {
 public:
  // `session` with fd -1 stands for no usable terminal.
  TerminalFrontend(Session& session, PrinterPorts& printers);
  ~TerminalFrontend() override;
  TerminalFrontend(const TerminalFrontend&) = delete;
  TerminalFrontend& operator=(const TerminalFrontend&) = delete;

  // The machine served.
  void Attach(emu::Machine* machine);

  bool NextKey(emu::KeyStroke& key, bool wait) override;
  bool NewScreenSize(emu::ScreenSize& size) override;
  bool NextKeyUnlessResized(emu::KeyStroke& key) override;
  void Present() override;
  void Pause(uint16_t milliseconds) override;
  uint8_t PrinterStatus(uint16_t port) override;
  uint8_t PrinterWrite(uint16_t port, uint8_t byte) override;
  // Without a terminal a copied document could never be shown: the run
  // ends before its copy is begun, as it would at its first drawing.
  void BeforeCopyingDocument() override;

  // Gives the terminal back, if it was taken; with `showLast`, the screen
  // the program left is shown first (a terminal with no alternate screen
  // keeps it after docview).
  void GiveBack(bool showLast);

 private:
  void Take();
  void Send(const std::string& bytes);
  void ResumeIfContinued();
  void FollowResize(bool programFollows);
  void LookAtSignals(bool programFollows);
  bool ReadOne(emu::KeyStroke& key, int waitMs, bool programFollows = false);
  // Reads the keys already typed into the queue; true when Esc is among
  // them. Printing asks this while a byte waits on its device.
  bool EscTyped();

  Session& session_;
  PrinterPorts& printers_;
  std::unique_ptr<Monitor> monitor_;     // while the terminal is taken
  std::unique_ptr<KeyDecoder> decoder_;  // likewise
  emu::Machine* machine_ = nullptr;
  std::deque<emu::KeyStroke> typedAhead_;  // read while printing, not yet given out
  // The adapter's size for the terminal's, until the program takes it.
  emu::ScreenSize newSize_;
  bool sizePending_ = false;
};

}  // namespace terminal
