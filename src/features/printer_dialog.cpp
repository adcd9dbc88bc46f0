#include "features/printer_dialog.h"

#include "platform/pc.h"
#include "platform/pc_facts.h"
#include "records/records.h"
#include "screen/text_screen.h"
#include "ui/popup_text.h"

namespace docview {

namespace {

constexpr PopupShape kDialogShape{14, 31};
constexpr uint16_t kDigitPauseMs = 500;
// The choices: item k stands on the dialog's row k + 4, and its 29 cells lie
// inside the frame, from the dialog's second column.
constexpr int16_t kFirstItemRow = 4;
constexpr int16_t kItemCells = 29;
constexpr int16_t kItems = 9;

struct Dialog {
  int16_t topRow;
  int16_t firstColumn;
};

// The choice row's attribute, cell by cell, so that a dialog cut by a small
// screen paints only what shows.
void Paint(const Dialog& dialog, int16_t choice, bool selected) {
  const auto attribute = selected ? settings.selectionAttr : settings.barAttr;
  const int32_t row = dialog.topRow + kFirstItemRow + choice;
  for (int32_t cell = 1; cell <= kItemCells; ++cell) {
    SetCellAttributeAt(row, dialog.firstColumn + cell, attribute);
  }
}

}  // namespace

// Latin 2. Rows 4 to 12 are the choices: row 4 + s stands for standard s.
const char PrinterDialogText[] =
    // ┌─────────────────────────────┐
    "\xDA\x1D\xC4\x1D\xBF\n"
    // │ Proszę wybrać standard      │
    "\xB3 Prosz\xA9 wybra\x86 standard\x1D\x20\x06\xB3\n"
    // │ polskich liter na drukarce: │
    "\xB3 polskich liter na drukarce: \xB3\n"
    // │                             │
    "\xB3\x1D\x20\x1D\xB3\n"
    // │ 1. Latin 2                  │
    "\xB3 1. Latin 2\x1D\x20\x12\xB3\n"
    // │ 2. Mazovia                  │
    "\xB3 2. Mazovia\x1D\x20\x12\xB3\n"
    // │ 3. DHN                      │
    "\xB3 3. DHN\x1D\x20\x16\xB3\n"
    // │ 4. CSK                      │
    "\xB3 4. CSK\x1D\x20\x16\xB3\n"
    // │ 5. Cyfromat                 │
    "\xB3 5. Cyfromat\x1D\x20\x11\xB3\n"
    // │ 6. Microvex                 │
    "\xB3 6. Microvex\x1D\x20\x11\xB3\n"
    // │ 7. Windows 3.1              │
    "\xB3 7. Windows 3.1\x1D\x20\x0E\xB3\n"
    // │ 8. Brak polskich liter      │
    "\xB3 8. Brak polskich liter\x1D\x20\x06\xB3\n"
    // │ 9. Polskie litery "udawane" │
    "\xB3 9. Polskie litery \x22udawane\x22 \xB3\n"
    // └─────────────────────────────┘
    "\xC0\x1D\xC4\x1D\xD9\n";

int16_t ChoosePrinterStandard(char* workBuffer) {
  const Dialog dialog{PopupTopRow(kDialogShape), PopupFirstColumn(kDialogShape)};
  auto selected = static_cast<int16_t>(state.displayStandard);
  DrawPopupText(PrinterDialogText, workBuffer, dialog.topRow, dialog.firstColumn, false);
  Paint(dialog, selected, true);
  while (true) {
    const uint8_t key = pc::ReadKey();
    if (key == 0) {
      const uint8_t scanCode = pc::ReadKey();
      const int16_t moved = scanCode == pc::scan::kUp && selected > 0              ? -1
                            : scanCode == pc::scan::kDown && selected < kItems - 1 ? 1
                                                                                   : 0;
      if (moved != 0) {
        Paint(dialog, selected, false);
        selected = static_cast<int16_t>(selected + moved);
        Paint(dialog, selected, true);
      }
    } else if (key >= '1' && key <= '9') {
      Paint(dialog, selected, false);
      selected = static_cast<int16_t>(key - '1');
      Paint(dialog, selected, true);
      pc::Delay(kDigitPauseMs);
      return selected;
    } else if (key == pc::key::kEnter) {
      return selected;
    } else if (key == pc::key::kEsc) {
      return -1;
    }
  }
}

}  // namespace docview
