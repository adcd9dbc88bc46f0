#include "ui/popups.h"

#include "platform/pc.h"
#include "platform/pc_facts.h"
#include "ui/popup_text.h"

namespace docview {

void ShowHelpPopup(char* workBuffer) {
  DrawPopupText(HelpText, workBuffer, PopupTopRow(kHelpShape), PopupFirstColumn(kHelpShape), true);
}

void ShowNotFoundPopup(char* workBuffer) {
  DrawPopupText(NotFoundText, workBuffer, PopupTopRow(kNotFoundShape),
                PopupFirstColumn(kNotFoundShape), false);
}

void HelpCommand(char* pageBuffer) {
  ShowHelpPopup(pageBuffer);
  while (!pc::KeyPressed()) {
  }
  const uint8_t key = pc::ReadKey();
  // For an extended key the 0 goes back; its scan code is still waiting.
  if (key != pc::key::kEsc) pc::UngetKey(key);
}

}  // namespace docview
