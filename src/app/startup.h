// The program's entry: options, the document source, the display, the line
// index, the viewer loop and shutdown.
//
// Records: writes every settings field, and state.displayStandard on a monochrome adapter.
#pragma once

namespace docview {

constexpr int kExitOk = 0;
constexpr int kExitCannotOpen = 254;

// One whole run of the program with its command line; returns the exit
// status. Both process-wide records start afresh.
int DocviewMain(int argc, const char* const* argv);

// The screen's size as the BIOS reports it, into the settings: textRows
// and screenColumns. Start-up measures it, and the loop again when the
// screen takes another size.
void MeasureScreen();

}  // namespace docview
