// The interrupt hooks of the test runner. Each entry stub (hooks.cpp) runs
// on the runner's own stack with DS = ES = the runner's data segment and
// calls RunnerInterrupt; when that returns true the call goes on to the
// vector that was there before.
#pragma once

#include <cstdint>

namespace runner {

// The registers of the interrupted program, as the stub saved them.
struct Frame {
  uint16_t gs, fs, es, ds;
  uint32_t edi, esi, ebp, esp, ebx, edx, ecx, eax;
};

// Where the caller's IRET frame lies (IP, CS, FLAGS).
extern "C" uint16_t runner_caller_ss;
extern "C" uint16_t runner_caller_sp;

// int 15h, 16h and 17h; int 21h as well when `dos`.
void InstallHooks(bool dos);
void RemoveHooks();
// After a run that the runner ended from inside a hook.
void ClearBusy();

// Sets or clears a bit of the FLAGS the interrupted program gets back.
void SetCallerFlag(uint16_t mask, bool on);

// Runs a program (int 21h AX=4B00h); false when DOS cannot load it.
bool Execute(const char* path, const uint8_t* commandTail);

}  // namespace runner

// Defined by the runner: the service a hook was called for.
extern "C" [[gnu::regparm(0)]] bool RunnerInterrupt(uint32_t vector, runner::Frame* frame);
