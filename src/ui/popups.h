// The help and not-found popups, and the F1 command. A popup only draws: it
// saves nothing of the page it covers, which the caller draws again.
//
// Records: reads settings.documentCut.
#pragma once

namespace docview {

// `workBuffer` takes the converted copy of the text (the page buffer will do).
void ShowHelpPopup(char* workBuffer);
void ShowNotFoundPopup(char* workBuffer);
void ShowCutNoticePopup(char* workBuffer);

// F1: shows the help until a key is pressed. Esc only closes it; any other
// key is pushed back for the viewer loop to carry out.
void HelpCommand(char* pageBuffer);

// Says that the document has more lines than are shown, the way the help
// popup is shown: until a key is pressed, which is pushed back unless Esc.
void CutNoticeCommand(char* pageBuffer);

}  // namespace docview
