// The key loop: shows the document from `topLine` and moves through it.
//
// Records: reads settings.documentCut, screenColumns, textAttr, textRows;
// writes state.displayStandard, documentStandard, firstDrawDone.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/pc.h"

namespace docview {

// Runs until the user leaves: 0, or -1 when the page buffer cannot be had.
int16_t ViewerLoop(std::FILE* file, pc::FarBlock* index, uint16_t lineCount,
                   const char* displayName);

}  // namespace docview
