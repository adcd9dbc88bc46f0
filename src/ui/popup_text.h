// Popup texts in their compact stored form, and the walk that draws them.
//
// A stored text is read item by item: 1Dh ch n is a run of n cells of ch
// (n a signed count; 0 or less draws nothing), 1Fh is the four version
// characters (help popup only), 0Ah ends a row, 00h after the last row's 0Ah
// ends the text, and any other byte is one cell of that character. Texts are
// stored in Latin 2 and drawn from a copy converted for the display.
//
// Records: reads settings.barAttr, screenColumns, textRows, versionText.
#pragma once

#include <cstdint>

namespace docview {

constexpr char kRunEscape = '\x1D';
constexpr char kVersionMarker = '\x1F';

extern const char HelpText[];
extern const char NotFoundText[];
extern const char CutNoticeText[];      // cut at the line limit
extern const char SizeCutNoticeText[];  // cut where 32-bit offsets end

struct PopupShape {
  int16_t rows;
  int16_t cells;
};
constexpr PopupShape kHelpShape{21, 51};
constexpr PopupShape kNotFoundShape{3, 51};
constexpr PopupShape kCutNoticeShape{3, 67};

// The popup's top row and first column on the current screen: centred in
// the text rows, one column right of centre.
int16_t PopupTopRow(PopupShape shape);
int16_t PopupFirstColumn(PopupShape shape);

// Copies `text` into `workBuffer`, converts the copy for the display and
// draws it from (`topRow`, `firstColumn`) in barAttr; cells that fall off
// the screen are not written. With `withVersion` the version marker is
// drawn; otherwise it is an ordinary cell.
void DrawPopupText(const char* text, char* workBuffer, int16_t topRow, int16_t firstColumn,
                   bool withVersion);

}  // namespace docview
