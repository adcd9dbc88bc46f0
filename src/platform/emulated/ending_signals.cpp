#include "platform/emulated/ending_signals.h"

#include <algorithm>

namespace emu {

namespace {

// The signals whose default action is not to end the process: stop,
// continue or nothing. Every other signal the system has (the real-time
// ones, and any this table does not know) ends it. KILL ends it too, but
// can be neither caught nor blocked.
// clang-format off
constexpr std::array<int, 9> kNotEnding = {
    SIGCHLD, SIGCONT, SIGURG, SIGWINCH,   // ignored, or continued
    SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU,   // stopped
    SIGKILL,                              // not to be caught
};
// clang-format on

bool Ends(int signal) {
  return std::find(kNotEnding.begin(), kNotEnding.end(), signal) == kNotEnding.end();
}

SignalList Derive() {
  SignalList list;
  sigemptyset(&list.all);
  sigemptyset(&list.ignored);
  for (int signal = 1; signal <= SIGRTMAX && list.count < list.numbers.size(); ++signal) {
    // The C library refuses the few it keeps for itself (its threads' own).
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || !Ends(signal)) continue;
    list.numbers[list.count++] = signal;
    sigaddset(&list.all, signal);
    if (current.sa_handler == SIG_IGN) sigaddset(&list.ignored, signal);
  }
  return list;
}

}  // namespace

const SignalList& EndingSignals() {
  static const SignalList list = Derive();
  return list;
}

void AddEndingSignals(sigset_t& set) {
  sigorset(&set, &set, &EndingSignals().all);
}

}  // namespace emu
