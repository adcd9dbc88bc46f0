// The two process-wide records: what start-up settles (ViewerSettings) and
// what changes while viewing (ViewerState). Start-up alone writes the
// settings (records/writable_settings.h); everything else sees them const.
#pragma once

#include <cstdint>

#include "records/letter_standard.h"

namespace docview {

struct ViewerSettings {
  int16_t charHeight = 8;  // scan lines of a character cell
  uint16_t textRows = 25;  // rows of document text; the status row is below them
  uint16_t screenColumns = 80;
  int16_t tabWidth = 4;
  uint8_t textAttr = 0x1E;  // yellow on blue
  uint8_t barAttr = 0x5F;   // bright white on magenta
  uint8_t selectionAttr = 0x0F;
  uint16_t videoSegment = 0xB800;
  int16_t printerPort = 0;     // 0 = LPT1
  uint32_t documentStart = 0;  // file offset of the document's first line
  uint16_t lineCount = 0;
  uint16_t documentCut = 0;  // kCutAt...: why the index holds less than the document
  char versionText[80] = "Wersja: ";
};

// ViewerSettings::documentCut: the document goes on past the last indexed
// line, which is the 12000th, or the last that 32-bit offsets reach.
constexpr uint16_t kCutAtLineLimit = 1;
constexpr uint16_t kCutAtSizeLimit = 2;

constexpr uint16_t kSearchTextBytes = 40;

struct ViewerState {
  LetterStandard displayStandard = LAT;         // of the screen
  LetterStandard documentStandard = LAT;        // of the document
  char searchText[kSearchTextBytes] = {};       // in the document standard
  char typedSearchText[kSearchTextBytes] = {};  // as typed, in the display standard
  bool firstDrawDone = false;
  bool searchHit = false;     // the next draw marks the hit
  bool searchFromTop = true;  // a search starts at the line it is given, not after it
};

extern const ViewerSettings& settings;
extern ViewerState state;

// Both records back to their initial values, for a new run.
void ResetRecords();

}  // namespace docview
