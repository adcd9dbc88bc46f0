// One run of a program on an emulated machine, and the way a front end cuts
// a run short from one of its hooks (the rule that makes that sound is in
// frontend.h).
#pragma once

#include "platform/emulated/machine.h"

namespace emu {

using ProgramEntry = int (*)(int argc, const char* const* argv);

struct RunOutcome {
  bool ended = false;  // the program returned; otherwise a front end left the run
  int status = 0;      // what it returned
  int leftFor = 0;     // the reason given to LeaveRun
};

// Makes `machine` current, runs `entry` with the arguments, and makes no
// machine current again, however the run ends.
RunOutcome RunProgram(Machine& machine, ProgramEntry entry, int argc, const char* const* argv);

// Ends the run on `machine` at once, from inside a front end's hook;
// `reason` (not 0) comes back in RunOutcome::leftFor.
[[noreturn]] void LeaveRun(Machine& machine, int reason);

}  // namespace emu
