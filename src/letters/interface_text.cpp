/*
 * Makes a copy of a text for drawing and recodes its Polish letters in place.
 */
#include "letters/interface_text.h"

#include <cstring>

#include "letters/letter_tables.h"
#include "records/records.h"

namespace docview {

char* CopyForDisplay(char* copy, const char* text) {
  std::memcpy(copy, text, std::strlen(text) + 1);
  // LAT needs no conversion, being the stored form.
  if (state.displayStandard != LAT) {
    ConvertLetters(copy, LetterTables[LAT], LetterTables[state.displayStandard]);
  }
  return copy;
}

}  // namespace docview
