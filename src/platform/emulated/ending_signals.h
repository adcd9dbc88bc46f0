// The signals whose default action ends the process, taken from the
// system's own list of signals rather than written out: every signal the C
// library lets a program catch, real-time ones included, less those whose
// default action stops, continues or ignores the process. docview gives the
// terminal back on each of them, docview-embed removes its temporary file.
#pragma once

#include <signal.h>

#include <array>
#include <cstddef>

namespace emu {

struct SignalList {
  std::array<int, 128> numbers{};
  size_t count = 0;
  sigset_t all{};      // the same signals as a set
  sigset_t ignored{};  // those of them the process was started ignoring
  bool Ignored(int signal) const { return sigismember(&ignored, signal) == 1; }
  const int* begin() const { return numbers.data(); }
  const int* end() const { return numbers.data() + count; }
};

// Every signal that ends the process and can be caught, in rising order;
// the same list for the whole run, taken the first time it is asked for
// (which is when whether each is ignored is noted).
const SignalList& EndingSignals();

// `set` with every one of them added.
void AddEndingSignals(sigset_t& set);

}  // namespace emu
