// The emulated PC's keyboard, monitor, clock and printers in a real
// terminal. The program's calls into the machine are the only moments the
// front end acts, so it also notices there that docview must end (a signal,
// a terminal gone) and leaves the run (emu::LeaveRun), as the scripted front
// end does when its keys run out.
#pragma once

#include <cstdint>

#include "platform/emulated/machine.h"
#include "platform/terminal/monitor.h"
#include "platform/terminal/printer_ports.h"
#include "platform/terminal/session.h"

namespace terminal {

// Why a run was left.
constexpr int kLeftBySignal = 1;
constexpr int kLeftWithoutScreen = 2;  // the terminal could not be taken

class TerminalFrontend : public emu::Frontend {
 public:
  TerminalFrontend(Session& session, PrinterPorts& printers);

  // The machine served.
  void Attach(emu::Machine* machine);

  bool NextKey(emu::KeyStroke& key, bool wait) override;
  void Present() override;
  void Pause(uint16_t milliseconds) override;
  uint8_t PrinterStatus(uint16_t port) override;
  uint8_t PrinterWrite(uint16_t port, uint8_t byte) override;

  // Shows the screen the program left, once it has ended: a terminal with
  // no alternate screen keeps it after docview.
  void PresentLast();

 private:
  void LeaveIfEnding();
  void Take();
  bool ReadOne(emu::KeyStroke& key, int waitMs);

  Session& session_;
  PrinterPorts& printers_;
  Monitor monitor_;
  emu::Machine* machine_ = nullptr;
};

}  // namespace terminal
