#include "platform/terminal/terminal_frontend.h"

#include <poll.h>

#include <chrono>
#include <csignal>

#include "platform/emulated/runner.h"
#include "platform/pc_facts.h"
#include "platform/terminal/geometry.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/tty_modes.h"

namespace terminal {

namespace {

// Waits with no end: a key, a signal or a wake (signals.h) ends them.
constexpr int kForEver = -1;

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

// The terminal took another size: the page as it is, cut or padded, at
// once, and the adapter's size for the new one kept for the program to
// take where it follows sizes. When it is waiting to take it
// (`programFollows`), the page is left for it to draw at its new size.
void TerminalFrontend::FollowResize(bool programFollows) {
  if (!TakeResized() || monitor_ == nullptr || !LearnNewSize(session_)) return;
  monitor_->Resize(session_.rows, session_.columns);
  const Geometry fitted = FitGeometry(session_.rows, session_.columns);
  const emu::Adapter& adapter = machine_->adapter;
  sizePending_ = fitted.rows != adapter.rows || fitted.columns != adapter.columns;
  newSize_ = {fitted.rows, fitted.columns};
  if (!(programFollows && sizePending_)) Send(monitor_->Update(*machine_));
}

// The wakes taken before the flags are looked at: a signal after that
// leaves a wake for the next wait.
void TerminalFrontend::LookAtSignals(bool programFollows) {
  TakeWakes();
  ResumeIfContinued();
  FollowResize(programFollows);
}

bool TerminalFrontend::ReadOne(emu::KeyStroke& key, int waitMs, bool programFollows) {
  const KeyEvent event = ReadKeyEvent(session_.fd, *decoder_, machine_->adapter, waitMs,
                                      session_.escDelayMs, WakeDescriptor());
  if (event.kind == KeyEventKind::Hangup) EndBySignal(SIGHUP);
  LookAtSignals(programFollows);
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
  // A program that tests the keyboard again and again with nothing between
  // is waiting for a key: from its second test on, the test waits for one.
  if (!wait) return ReadOne(key, machine_->console.idlePolls > 1 ? kForEver : 0);
  while (!ReadOne(key, kForEver)) {
  }
  return true;
}

bool TerminalFrontend::NewScreenSize(emu::ScreenSize& size) {
  if (!sizePending_) return false;
  size = newSize_;
  sizePending_ = false;
  return true;
}

bool TerminalFrontend::NextKeyUnlessResized(emu::KeyStroke& key) {
  Take();
  if (!typedAhead_.empty()) return NextKey(key, true);
  while (!sizePending_) {
    if (ReadOne(key, kForEver, true)) return true;
  }
  return false;
}

void TerminalFrontend::Present() {
  Take();
  LookAtSignals(false);
  Send(monitor_->Update(*machine_));
}

// Keys typed meanwhile stay in the terminal's input for the next read.
void TerminalFrontend::Pause(uint16_t milliseconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    pollfd wake = {WakeDescriptor(), POLLIN, 0};
    poll(&wake, wake.fd >= 0 ? 1 : 0, static_cast<int>(left));
    LookAtSignals(false);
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
