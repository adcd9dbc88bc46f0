// Every run's result kept, for comparing two builds run for run: with
// DOCVIEW_SIM_TRACE naming a folder, each run of the emulated PC (in a test
// process or in docview-sim) leaves its JSON result there, named after all
// that went into the run. tools/compare-sim-traces.py compares two folders.
#pragma once

#include "docview-sim/sim.h"

namespace sim {

// What went into a run, as one line of text: every option, the bytes (not
// the paths) of the files it names, and its arguments.
std::string DescribeRun(const SimOptions& options);

// Writes the run into the folder DOCVIEW_SIM_TRACE names; nothing without it.
void TraceRun(const SimOptions& options, const SimResult& result);

}  // namespace sim
