#include "features/search.h"

#include <cstring>

#include "document/line_index.h"
#include "letters/letter_tables.h"
#include "records/records.h"
#include "ui/line_input.h"
#include "ui/popups.h"

namespace docview {

namespace {

constexpr uint16_t kNotFoundPauseMs = 1000;
// The input box: a frame cell, the field, a frame cell.
constexpr int16_t kDialogBoxCells = kSearchTextBytes + 2;

// The field's first column, centred; on a screen narrower than the box, the
// second column, so that the frame and the first typed character show.
int16_t DialogColumn() {
  if (settings.screenColumns < kDialogBoxCells) return settings.screenColumns >= 2 ? 2 : 1;
  return static_cast<int16_t>(settings.screenColumns / 2 - 20);
}

}  // namespace

int16_t SearchDocument(const pc::FarBlock* lineIndex, int16_t startLine, std::FILE* file) {
  auto* buffer =
      static_cast<char*>(pc::AllocateZeroed(static_cast<uint16_t>(settings.screenColumns + 1)));
  if (buffer == nullptr) return -1;
  // An ASC screen shows every Polish letter as its plain letter, and the user
  // types what the screen shows: lines are matched as they are shown.
  const bool asShown = state.displayStandard == ASC;
  int16_t found = -1;
  const int32_t first = state.searchFromTop ? startLine : startLine + 1;
  for (int32_t line = first; line < settings.lineCount; ++line) {
    const uint16_t got =
        ReadLineBytes(buffer, lineIndex, static_cast<uint16_t>(line), settings.screenColumns, file);
    buffer[got] = '\0';
    if (asShown) ConvertLetters(buffer, LetterTables[state.documentStandard], LetterTables[ASC]);
    if (std::strstr(buffer, state.searchText) != nullptr) {
      found = static_cast<int16_t>(line);
      break;
    }
  }
  pc::Release(buffer);
  return found;
}

void SearchCommand(char* pageBuffer, const pc::FarBlock* lineIndex, std::FILE* file,
                   uint16_t& topLine) {
  // The dialog edits the text as the user typed it, in the display standard;
  // the search uses it converted into the document standard.
  char previous[kSearchTextBytes];
  std::memcpy(previous, state.typedSearchText, kSearchTextBytes);
  const int accepted = InputLine(state.typedSearchText, kSearchTextBytes, DialogColumn(),
                                 static_cast<int16_t>(settings.textRows / 2));
  if (accepted == 1) {
    std::memcpy(state.searchText, state.typedSearchText, kSearchTextBytes);
    if (state.displayStandard != state.documentStandard && state.displayStandard != ASC) {
      ConvertLetters(state.searchText, LetterTables[state.displayStandard],
                     LetterTables[state.documentStandard]);
    }
    if (std::memcmp(previous, state.typedSearchText, kSearchTextBytes) != 0) topLine = 0;
    const int16_t hit = SearchDocument(lineIndex, static_cast<int16_t>(topLine), file);
    if (hit >= 0) {
      state.searchHit = true;
      topLine = static_cast<uint16_t>(hit);
    }
  }
  pc::SetCursorShape(pc::CursorShape::Hidden);
  if (!state.searchHit) {
    ShowNotFoundPopup(pageBuffer);
    pc::Delay(kNotFoundPauseMs);
  }
}

}  // namespace docview
