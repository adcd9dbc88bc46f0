// The signals that end docview from outside (SIGTERM, SIGHUP, SIGINT,
// SIGQUIT). A handler only notes the signal; the front end notices it at
// its next call from the program, leaves the run, gives the terminal back,
// and the process then ends by the signal as it would have at once.
#pragma once

namespace terminal {

// Installed before the terminal is taken, so that ncurses keeps its own
// handlers for them out; a signal ignored at start is left ignored.
void CatchEndingSignals();

// The ending signal that arrived, or 0.
int PendingSignal();
// Notes an ending signal that did not come as one (the terminal hung up).
void NoteEndingSignal(int signal);

// Ends the process by `signal` with its default action; returns only if
// that action does not end it.
void EndBySignal(int signal);

}  // namespace terminal
