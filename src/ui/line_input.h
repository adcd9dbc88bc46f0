// A one-line text editor in a framed box, drawn through the console library
// at 1-based positions: adding and overwrite modes, the usual cursor keys.
//
// Records: reads settings.barAttr, screenColumns, textRows.
#pragma once

#include <cstdint>

namespace docview {

// Edits `target` (a buffer of `maxLength` bytes holding at most maxLength - 1
// characters) in a field starting at (`column`, `row`): 1 when accepted with
// Enter (target now holds the text, NUL-padded to maxLength bytes), 0 when
// cancelled with Esc (target untouched).
int InputLine(char* target, int16_t maxLength, int16_t column, int16_t row);

// Puts `ch` in before `position` (or at the end): 1, or 0 without a change
// when `position` is beyond the end or the text has maxLength - 1 characters.
int AddCharAt(char* text, char ch, int16_t position, int16_t maxLength);

// Removes the character at `position`, closing the gap; at the end of the
// text nothing changes.
int RemoveCharAt(char* text, int16_t position);

}  // namespace docview
