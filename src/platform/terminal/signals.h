// The signals that end docview, the ones that stop and continue it, and the
// one that says the terminal changed size. An ending
// signal ends the process at once, whatever it is doing: before the
// terminal is taken there is nothing to give back; once it is taken, the
// handler itself gives it back as far as a terminal that may have stopped
// reading allows (the tty's modes restored, the reset sequences written
// without waiting), then the process ends by that same signal. Only
// async-signal-safe calls are made in the handler, so it is sound even when
// it interrupts a write that will never complete.
#pragma once

#include <termios.h>

#include <cstddef>

namespace terminal {

// Catches every signal whose default action ends the process
// (emu::EndingSignals: TERM, HUP, INT, the crash signals, SYS, PWR, the
// real-time signals...), TSTP (the terminal is given back before the
// process stops), CONT and WINCH. A signal ignored at start (nohup) is left
// ignored; in a build with a sanitizer, SEGV and BUS are left to the
// sanitizer.
void CatchSignals();

// While the terminal is taken: what giving it back takes. `reset` is
// copied (at most kMostResetBytes).
constexpr size_t kMostResetBytes = 256;
void ArmGiveBack(int fd, const termios& shellModes, const char* reset, size_t resetBytes);
// The terminal was given back the ordinary way.
void DisarmGiveBack();

// Gives the terminal back as the handler does and ends the process by
// `signal`, for an end that did not come as a signal (the terminal hung up).
[[noreturn]] void EndBySignal(int signal);

// True once after the process was continued (SIGCONT): whoever stopped it
// may have left the terminal in another mode, or it was given back before a
// stop (SIGTSTP), and must be taken again.
bool TakeContinued();
// True once after the terminal changed size (SIGWINCH).
bool TakeResized();

// A descriptor that becomes readable when CONT or WINCH arrives (-1 before
// CatchSignals, or where no pipe could be had): a wait that polls it with
// the terminal ends for them however close to its start they came, rather
// than at its time-out. TakeWakes empties it.
int WakeDescriptor();
void TakeWakes();

}  // namespace terminal
