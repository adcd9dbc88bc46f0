#include "platform/terminal/signals.h"

#include <array>
#include <csignal>

namespace terminal {

namespace {

constexpr std::array<int, 4> kEndingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

volatile std::sig_atomic_t pending = 0;

void Note(int signal) {
  if (pending == 0) pending = signal;
}

}  // namespace

void CatchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting poll returns at once
  for (int signal : kEndingSignals) {
    // A signal ignored by whoever started docview (nohup) stays ignored.
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

int PendingSignal() {
  return pending;
}

void NoteEndingSignal(int signal) {
  Note(signal);
}

void EndBySignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(signal);
}

}  // namespace terminal
