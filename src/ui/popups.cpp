#include "ui/popups.h"

#include "platform/pc.h"
#include "platform/pc_facts.h"
#include "records/records.h"
#include "ui/popup_text.h"

namespace docview {

void ShowHelpPopup(char* workBuffer) {
  DrawPopupText(HelpText, workBuffer, PopupTopRow(kHelpShape), PopupFirstColumn(kHelpShape), true);
}

void ShowNotFoundPopup(char* workBuffer) {
  DrawPopupText(NotFoundText, workBuffer, PopupTopRow(kNotFoundShape),
                PopupFirstColumn(kNotFoundShape), false);
}

void ShowCutNoticePopup(char* workBuffer) {
  const char* text = settings.documentCut == kCutAtSizeLimit ? SizeCutNoticeText : CutNoticeText;
  DrawPopupText(text, workBuffer, PopupTopRow(kCutNoticeShape), PopupFirstColumn(kCutNoticeShape),
                false);
}

namespace {

// Waits for a key; Esc is taken, any other key goes back for the loop.
void CloseOnAKey() {
  while (!pc::KeyPressed()) {
  }
  const uint8_t key = pc::ReadKey();
  // For an extended key the 0 goes back; its scan code is still waiting.
  if (key != pc::key::kEsc) pc::UngetKey(key);
}

}  // namespace

void HelpCommand(char* pageBuffer) {
  ShowHelpPopup(pageBuffer);
  CloseOnAKey();
}

void CutNoticeCommand(char* pageBuffer) {
  ShowCutNoticePopup(pageBuffer);
  CloseOnAKey();
}

}  // namespace docview
