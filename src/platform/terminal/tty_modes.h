// Taking the terminal for the program (its tty modes) when the program
// first shows something, and giving it back as it was.
#pragma once

#include "platform/terminal/session.h"

namespace terminal {

// Sets the program's modes on the terminal (raw keys, no echo, no output
// translation); the first time, notes the shell's. False when the
// terminal refuses.
bool SetProgramModes(Session& session);
// Sets the shell's modes again, once what was written has gone out, and
// drops the keys typed and not read.
void SetShellModes(Session& session);

}  // namespace terminal
