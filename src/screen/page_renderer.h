// The page renderer: turns the lines the page reader left in the page buffer
// into cells (letters converted for the display, tabs expanded, rows filled,
// a search hit marked) and redraws the status line.
//
// Records: reads settings.barAttr, screenColumns, tabWidth, textAttr, textRows;
// state.displayStandard, documentStandard, searchText, searchHit; writes
// state.searchHit (cleared once marked) and searchFromTop (false after a
// marked hit, so that the next search starts after the top line).
#pragma once

#include <cstdint>

namespace docview {

// The numbers only name the regions: nothing computes with them.
enum class DrawRegion : uint8_t {
  FullPage = 3,   // every text row, from the buffer's `textRows` lines
  TopRow = 6,     // the first text row, after a scroll towards the start
  BottomRow = 7,  // the last text row, after a scroll towards the end
};

// Draws the buffer's lines in `region`, then the status line. The buffer is
// consumed: lines are converted in place and its start becomes scratch space.
void DrawPage(char* page, uint16_t topLine, uint16_t lineCount, const char* name,
              DrawRegion region);

// The status row: percentage, keys, the two standards and the document name.
void DrawStatusLine(char* scratch, uint16_t topLine, uint16_t lineCount, const char* name);

}  // namespace docview
