// The services DOSRUN gives the program it runs, from the script: keys on
// int 16h (each snap taken at the next keyboard request), the printer on
// int 17h (its bytes to NAME.PRN), waits on int 15h AH=86h (returned at
// once, each pause noted with the screen as it stood). RunnerInterrupt
// (hooks.h) is their entry.
#pragma once

#include <cstdint>

#include "script.h"

namespace runner {

// Finds DOS's busy flag: a call made from inside DOS goes on to the BIOS.
void FindInDosFlag();

// The script of a new run, to be loaded.
Script& NewRun();
// The program waited for a key the script no longer had; the runner ended it.
bool RunExhausted();
// After the program ended by itself with `exit` (code, termination type):
// the last pause closed, the end written out.
void FinishRun(const uint8_t exit[2]);

}  // namespace runner
