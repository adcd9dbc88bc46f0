#include "platform/emulated/runner.h"

#include <csetjmp>

namespace emu {

namespace {

// Apart from RunProgram, so that nothing RunProgram holds lives in the frame
// that setjmp returns to twice.
void Enter(Machine& machine, ProgramEntry entry, int argc, const char* const* argv,
           RunOutcome& outcome) {
  std::jmp_buf leave;
  machine.leave = &leave;
  const int left = setjmp(leave);
  if (left == 0) {
    outcome.status = entry(argc, argv);
    outcome.ended = true;
  } else {
    outcome.leftFor = left;
  }
  machine.leave = nullptr;
}

}  // namespace

RunOutcome RunProgram(Machine& machine, ProgramEntry entry, int argc, const char* const* argv) {
  RunOutcome outcome;
  SetCurrentMachine(&machine);
  Enter(machine, entry, argc, argv, outcome);
  SetCurrentMachine(nullptr);
  return outcome;
}

void LeaveRun(Machine& machine, int reason) {
  if (machine.leave == nullptr) Fault("a run was left while none was on");
  std::longjmp(*machine.leave, reason == 0 ? 1 : reason);
}

}  // namespace emu
