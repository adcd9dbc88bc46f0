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

TerminalFrontend::~TerminalFrontend() {
  GiveBack(false);
}

void TerminalFrontend::Attach(emu::Machine* machine) {
  machine_ = machine;
}

// An ending signal from here on gives the terminal back by itself: the
// handler gets what giving it back takes from any state the writer may
// have left it in.
void TerminalFrontend::Take() {
  if (monitor_ != nullptr) return;
  if (session_.fd < 0) emu::LeaveRun(*machine_, kLeftWithoutTerminal);
  if (!SetProgramModes(session_)) emu::LeaveRun(*machine_, kLeftWithoutScreen);
  monitor_ = std::make_unique<Monitor>(session_);
  decoder_ = std::make_unique<KeyDecoder>(session_.keys);
  const std::string giveBack = monitor_->End();
  ArmGiveBack(session_.fd, session_.shellModes, giveBack.data(), giveBack.size());
  Send(monitor_->Begin());
}

void TerminalFrontend::BeforeCopyingDocument() {
  if (session_.fd < 0) emu::LeaveRun(*machine_, kLeftWithoutTerminal);
}

void TerminalFrontend::Send(const std::string& bytes) {
  if (!WriteAll(session_.fd, bytes)) EndBySignal(SIGHUP);  // the terminal is gone
}

void TerminalFrontend::GiveBack(bool showLast) {
  if (monitor_ == nullptr) return;
  DisarmGiveBack();
  std::string bytes = showLast && machine_ != nullptr ? monitor_->Update(*machine_) : "";
  bytes += monitor_->End();
  WriteAll(session_.fd, bytes);
  SetShellModes(session_);
  monitor_.reset();
  decoder_.reset();
}

// Whoever stopped docview gave the terminal its own modes (or the stop
// handler gave it back): the program's modes and screen again, every cell
// drawn afresh.
void TerminalFrontend::ResumeIfContinued() {
  if (!TakeContinued() || monitor_ == nullptr) return;
  SetProgramModes(session_);
  const std::string giveBack = monitor_->End();
  ArmGiveBack(session_.fd, session_.shellModes, giveBack.data(), giveBack.size());
  Send(monitor_->Begin() + monitor_->Update(*machine_));
}

void TerminalFrontend::RepaintIfResized() {
  if (!TakeResized() || monitor_ == nullptr) return;
  LearnNewSize(session_);
  monitor_->Resize(session_.rows, session_.columns);
  Send(monitor_->Update(*machine_));
}

bool TerminalFrontend::ReadOne(emu::KeyStroke& key, int waitMs) {
  const KeyEvent event =
      ReadKeyEvent(session_.fd, *decoder_, machine_->adapter, waitMs, session_.escDelayMs);
  if (event.kind == KeyEventKind::Hangup) EndBySignal(SIGHUP);
  ResumeIfContinued();
  RepaintIfResized();
  if (event.kind != KeyEventKind::Key) return false;
  key = event.key;
  return true;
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
  RepaintIfResized();
  Send(monitor_->Update(*machine_));
}

// Keys typed meanwhile stay in the terminal's input for the next read.
void TerminalFrontend::Pause(uint16_t milliseconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    poll(nullptr, 0, static_cast<int>(left));
    ResumeIfContinued();
    RepaintIfResized();
  }
}

uint8_t TerminalFrontend::PrinterStatus(uint16_t port) {
  return printers_.Status(port);
}

// A byte that waits on its device gives way to Esc at once, as if the
// printer had timed out; the Esc stays typed for the program to read. The
// screen is shown before the wait ("Drukuje..." over a dialog drawn
// meanwhile), since the program reads no key until the byte has gone.
uint8_t TerminalFrontend::PrinterWrite(uint16_t port, uint8_t byte) {
  bool shown = false;
  return printers_.Write(port, byte, [this, &shown] {
    if (!shown) Present();
    shown = true;
    return EscTyped();
  });
}

}  // namespace terminal
