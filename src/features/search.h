// F7: the search for a text in the leading bytes of each line.
//
// Records: reads settings.lineCount, screenColumns, textRows; state.displayStandard,
// documentStandard, searchFromTop; writes state.typedSearchText, searchText, and
// searchHit on a hit (the page renderer marks it and clears it).
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/pc.h"

namespace docview {

// The first line, from `startLine` (or the line after it while the screen
// shows the last hit), whose first screenColumns bytes contain searchText;
// -1 when no line up to the last one does. Draws nothing.
int16_t SearchDocument(const pc::FarBlock* lineIndex, int16_t startLine, std::FILE* file);

// Edits the search text, looks for it from `topLine` (from the first line for
// a new text) and on a hit makes the found line the top line; without a hit
// shows the not-found popup for a second. The loop redraws afterwards.
void SearchCommand(char* pageBuffer, const pc::FarBlock* lineIndex, std::FILE* file,
                   uint16_t& topLine);

}  // namespace docview
