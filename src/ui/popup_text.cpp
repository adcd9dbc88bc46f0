#include "ui/popup_text.h"

#include "letters/interface_text.h"
#include "records/records.h"
#include "screen/text_screen.h"

namespace docview {

namespace {

constexpr uint16_t TextLength(const char* text) {
  uint16_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

// The version text is its label ("Wersja: ") as the settings start with it,
// then the release: "1.72" are the cells after the label.
constexpr uint16_t kVersionPrefix = TextLength(ViewerSettings{}.versionText);
constexpr uint16_t kVersionCells = 4;

void PutPopupCell(int32_t row, int32_t column, uint8_t character) {
  PutCellAt(row, column, character, settings.barAttr);
}

}  // namespace

// Latin 2; in rows 14 and 15 the arrows are the codes 18h and 19h.
const char HelpText[] =
    // ┌─────────────────────────────────────────────────┐
    "\xDA\x1D\xC4\x31\xBF\n"
    // │                                                 │
    "\xB3\x1D\x20\x31\xB3\n"
    // │ docview - przeglądarka dokumentów, wersja <version>  │
    "\xB3 docview - przegl\xA5"
    "darka dokument\xA2w, wersja \x1F  \xB3\n"
    // │                                                 │
    "\xB3\x1D\x20\x31\xB3\n"
    // │ Opis klawiszy sterujących:                      │
    "\xB3 Opis klawiszy steruj\xA5"
    "cych:\x1D\x20\x16\xB3\n"
    // │                                                 │
    "\xB3\x1D\x20\x31\xB3\n"
    // │ Esc,Alt-x - wyjście z programu                  │
    "\xB3 Esc,Alt-x - wyj\x98"
    "cie z programu\x1D\x20\x12\xB3\n"
    // │ F1        - wyświetlenie tego okienka           │
    "\xB3 F1\x1D\x20\x08- wy\x98wietlenie tego okienka\x1D\x20\x0B\xB3\n"
    // │ (Shift)F4 - wybór standardu polskich liter      │
    "\xB3 (Shift)F4 - wyb\xA2r standardu polskich liter\x1D\x20\x06\xB3\n"
    // │ F5        - wydruk oglądanego dokumentu na LPT1 │
    "\xB3 F5\x1D\x20\x08- wydruk ogl\xA5"
    "danego dokumentu na LPT1 \xB3\n"
    // │ F7        - wyszukiwanie                        │
    "\xB3 F7\x1D\x20\x08- wyszukiwanie\x1D\x20\x18\xB3\n"
    // │ Home      - powrót na początek dokumentu        │
    "\xB3 Home\x1D\x20\x06- powr\xA2t na pocz\xA5tek dokumentu\x1D\x20\x08\xB3\n"
    // │ End       - przejście na koniec dokumentu       │
    "\xB3 End\x1D\x20\x07- przej\x98"
    "cie na koniec dokumentu\x1D\x20\x07\xB3\n"
    // │ ↑         - przejście o jedną linię w górę      │
    "\xB3 \x18\x1D\x20\x09- przej\x98"
    "cie o jedn\xA5 lini\xA9 w g\xA2r\xA9\x1D\x20\x06\xB3\n"
    // │ ↓         - przejście o jedną linię w dół       │
    "\xB3 \x19\x1D\x20\x09- przej\x98"
    "cie o jedn\xA5 lini\xA9 w d\xA2\x88\x1D\x20\x07\xB3\n"
    // │ PageUp    - przejście o jedną stronę w górę     │
    "\xB3 PageUp\x1D\x20\x04- przej\x98"
    "cie o jedn\xA5 stron\xA9 w g\xA2r\xA9\x1D\x20\x05\xB3\n"
    // │ PageDown  - przejście o jedną stronę w dół      │
    "\xB3 PageDown  - przej\x98"
    "cie o jedn\xA5 stron\xA9 w d\xA2\x88\x1D\x20\x06\xB3\n"
    // │                                                 │
    "\xB3\x1D\x20\x31\xB3\n"
    // │ Dowolny klawisz usuwa to okno.                  │
    "\xB3 Dowolny klawisz usuwa to okno.\x1D\x20\x12\xB3\n"
    // │                                                 │
    "\xB3\x1D\x20\x31\xB3\n"
    // └─────────────────────────────────────────────────┘
    "\xC0\x1D\xC4\x31\xD9\n";

const char NotFoundText[] =
    // ┌─────────────────────────────────────────────────┐
    "\xDA\x1D\xC4\x31\xBF\n"
    // │     Nie znaleziono żadnego wystąpienia !!!      │
    "\xB3     Nie znaleziono \xBE"
    "adnego wyst\xA5pienia !!!      \xB3\n"
    // └─────────────────────────────────────────────────┘
    "\xC0\x1D\xC4\x31\xD9\n";

const char CutNoticeText[] =
    // ┌─────────────────────────────────────────────────────────────────┐
    "\xDA\x1D\xC4\x41\xBF\n"
    // │ Dokument ma więcej niż 12000 linii; widać tylko pierwsze 12000. │
    "\xB3 Dokument ma wi\xA9"
    "cej ni\xBE 12000 linii; wida\x86 tylko pierwsze 12000. \xB3\n"
    // └─────────────────────────────────────────────────────────────────┘
    "\xC0\x1D\xC4\x41\xD9\n";

const char SizeCutNoticeText[] =
    // ┌─────────────────────────────────────────────────────────────────┐
    "\xDA\x1D\xC4\x41\xBF\n"
    // │ Dokument ma więcej niż 4 GiB; widać tylko jego pierwsze 4 GiB.  │
    "\xB3 Dokument ma wi\xA9"
    "cej ni\xBE 4 GiB; wida\x86 tylko jego pierwsze 4 GiB.  \xB3\n"
    // └─────────────────────────────────────────────────────────────────┘
    "\xC0\x1D\xC4\x41\xD9\n";

int16_t PopupTopRow(PopupShape shape) {
  return static_cast<int16_t>((settings.textRows - shape.rows) / 2);
}

int16_t PopupFirstColumn(PopupShape shape) {
  return static_cast<int16_t>((settings.screenColumns - shape.cells) / 2 + 1);
}

void DrawPopupText(const char* text, char* workBuffer, int16_t topRow, int16_t firstColumn,
                   bool withVersion) {
  CopyForDisplay(workBuffer, text);
  int32_t row = topRow;
  int32_t column = firstColumn;
  const char* at = workBuffer;
  while (*at != '\0') {
    if (*at == kRunEscape) {
      const auto count = static_cast<int8_t>(at[2]);
      for (int16_t i = 0; i < count; ++i) PutPopupCell(row, column++, static_cast<uint8_t>(at[1]));
      at += 3;
    } else if (*at == kVersionMarker && withVersion) {
      const char* version = settings.versionText + kVersionPrefix;
      for (uint16_t i = 0; i < kVersionCells; ++i) {
        PutPopupCell(row, column++, static_cast<uint8_t>(version[i]));
      }
      ++at;
    } else {
      PutPopupCell(row, column++, static_cast<uint8_t>(*at));
      ++at;
    }
    if (*at == '\n') {
      ++at;
      ++row;
      column = firstColumn;
      if (*at == '\0') break;
    }
  }
}

}  // namespace docview
