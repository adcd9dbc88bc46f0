#include "platform/terminal/terminal_frontend.h"

#include <poll.h>

#include <chrono>
#include <csignal>

#include "platform/emulated/runner.h"
#include "platform/pc_facts.h"
#include "platform/terminal/signals.h"

namespace terminal {

namespace {

// A key-pressed test that follows one that found nothing waits this long
// for a key, so that a program polling the keyboard does not spin.
constexpr int kIdlePollWaitMs = 100;
// A waiting read looks up from the keyboard this often at the least.
constexpr int kWaitSliceMs = 200;

}  // namespace

TerminalFrontend::TerminalFrontend(Session& session, PrinterPorts& printers)
    : session_(session), printers_(printers) {}

void TerminalFrontend::Attach(emu::Machine* machine) {
  machine_ = machine;
}

void TerminalFrontend::Take() {
  if (session_.taken != nullptr) return;
  if (session_.fd < 0) emu::LeaveRun(*machine_, kLeftWithoutTerminal);
  if (!TakeScreen(session_)) emu::LeaveRun(*machine_, kLeftWithoutScreen);
  monitor_ = Monitor{};
}

void TerminalFrontend::ResumeIfContinued() {
  if (!TakeContinued() || session_.taken == nullptr) return;
  ResumeScreen(session_);
  RepaintAfterResize(monitor_, session_.palette, *machine_);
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
      EndBySignal(SIGHUP);
    case KeyEventKind::None:
      break;
  }
  ResumeIfContinued();
  return false;
}

bool TerminalFrontend::EscTyped() {
  emu::KeyStroke key;
  while (ReadOne(key, 0)) typedAhead_.push_back(key);
  for (const emu::KeyStroke& typed : typedAhead_) {
    if (typed.character == pc::key::kEsc) return true;
  }
  return false;
}

bool TerminalFrontend::NextKey(emu::KeyStroke& key, bool wait) {
  Take();
  if (!typedAhead_.empty()) {
    key = typedAhead_.front();
    typedAhead_.pop_front();
    return true;
  }
  if (!wait) {
    const bool idle = machine_->console.idlePolls > 1;
    return ReadOne(key, idle ? kIdlePollWaitMs : 0);
  }
  while (!ReadOne(key, kWaitSliceMs)) {
  }
  return true;
}

void TerminalFrontend::Present() {
  Take();
  ResumeIfContinued();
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
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    poll(nullptr, 0, static_cast<int>(left));
    ResumeIfContinued();
  }
}

uint8_t TerminalFrontend::PrinterStatus(uint16_t port) {
  return printers_.Status(port);
}

// A byte that waits on its device gives way to Esc at once, as if the
// printer had timed out; the Esc stays typed for the program to read.
uint8_t TerminalFrontend::PrinterWrite(uint16_t port, uint8_t byte) {
  return printers_.Write(port, byte, [this] { return EscTyped(); });
}

}  // namespace terminal
