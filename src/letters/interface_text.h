// The program's own texts (status line, popups, dialogs, messages) are
// stored in Latin 2 and drawn from a copy in the display's letters; the
// stored texts never change.
//
// Records: reads state.displayStandard.
#pragma once

namespace docview {

// Copies the Latin 2 `text`, its NUL included, into `copy` (room for it
// all) and converts the copy for the display standard. Returns `copy`.
char* CopyForDisplay(char* copy, const char* text);

}  // namespace docview
