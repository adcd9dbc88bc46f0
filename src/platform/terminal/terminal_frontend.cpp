#include "platform/terminal/terminal_frontend.h"

#include <poll.h>

#include <chrono>
#include <csignal>

#include "platform/emulated/runner.h"
#include "platform/terminal/signals.h"

namespace terminal {

namespace {

// A key-pressed test that follows one that found nothing waits this long
// for a key, so that a program polling the keyboard does not spin.
constexpr int kIdlePollWaitMs = 100;
// A waiting read looks at the signals this often at the least.
constexpr int kWaitSliceMs = 200;
// A pause looks at the signals this often.
constexpr int kPauseSliceMs = 50;

}  // namespace

TerminalFrontend::TerminalFrontend(Session& session, PrinterPorts& printers)
    : session_(session), printers_(printers) {}

void TerminalFrontend::Attach(emu::Machine* machine) {
  machine_ = machine;
}

void TerminalFrontend::LeaveIfEnding() {
  if (PendingSignal() != 0) emu::LeaveRun(*machine_, kLeftBySignal);
}

void TerminalFrontend::Take() {
  if (session_.taken != nullptr) return;
  if (!TakeScreen(session_)) emu::LeaveRun(*machine_, kLeftWithoutScreen);
  monitor_ = Monitor{};
}

bool TerminalFrontend::ReadOne(emu::KeyStroke& key, int waitMs) {
  const KeyEvent event = ReadKeyEvent(session_.fd, session_.keys, machine_->adapter, waitMs);
  switch (event.kind) {
    case KeyEventKind::Key:
      key = event.key;
      return true;
    case KeyEventKind::Resize:
      RepaintAfterResize(monitor_, session_.palette, *machine_);
      return false;
    case KeyEventKind::Hangup:
      NoteEndingSignal(SIGHUP);
      LeaveIfEnding();
      return false;
    case KeyEventKind::None:
      break;
  }
  return false;
}

bool TerminalFrontend::NextKey(emu::KeyStroke& key, bool wait) {
  LeaveIfEnding();
  Take();
  if (!wait) {
    const bool idle = machine_->console.idlePolls > 1;
    return ReadOne(key, idle ? kIdlePollWaitMs : 0);
  }
  while (!ReadOne(key, kWaitSliceMs)) LeaveIfEnding();
  return true;
}

void TerminalFrontend::Present() {
  LeaveIfEnding();
  Take();
  PresentScreen(monitor_, session_.palette, *machine_);
}

void TerminalFrontend::PresentLast() {
  if (session_.taken != nullptr) PresentScreen(monitor_, session_.palette, *machine_);
}

// Keys typed meanwhile stay in the terminal's input for the next read.
void TerminalFrontend::Pause(uint16_t milliseconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
    LeaveIfEnding();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    poll(nullptr, 0, static_cast<int>(left < kPauseSliceMs ? left + 1 : kPauseSliceMs));
  }
  LeaveIfEnding();
}

uint8_t TerminalFrontend::PrinterStatus(uint16_t port) {
  LeaveIfEnding();
  const uint8_t status = printers_.Status(port);
  LeaveIfEnding();
  return status;
}

uint8_t TerminalFrontend::PrinterWrite(uint16_t port, uint8_t byte) {
  LeaveIfEnding();
  const uint8_t status = printers_.Write(port, byte);
  LeaveIfEnding();
  return status;
}

}  // namespace terminal
