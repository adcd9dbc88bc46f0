// The dialog that asks which standard of Polish letters the printer knows.
//
// Records: reads settings.barAttr, selectionAttr; state.displayStandard.
#pragma once

#include <cstdint>

namespace docview {

extern const char PrinterDialogText[];

// Shows the dialog in `workBuffer` (at least 258 bytes; the page buffer
// will do) and returns the chosen LetterStandard 0..8, or -1 for Esc.
int16_t ChoosePrinterStandard(char* workBuffer);

}  // namespace docview
