#include "app/key_actions.h"

#include <array>

#include "letters/letter_tables.h"
#include "platform/pc_facts.h"

namespace docview {

namespace {

struct ScanCodeAction {
  uint8_t scanCode;
  Action action;
};

// scan code, action
constexpr std::array<ScanCodeAction, 12> kExtendedKeys = {{
    {pc::scan::kAltX, Action::Quit},
    {pc::scan::kF1, Action::Help},
    {pc::scan::kF4, Action::NextDisplayStandard},
    {pc::scan::kF5, Action::Print},
    {pc::scan::kF7, Action::Search},
    {pc::scan::kHome, Action::Home},
    {pc::scan::kUp, Action::LineUp},
    {pc::scan::kPageUp, Action::PageUp},
    {pc::scan::kEnd, Action::End},
    {pc::scan::kDown, Action::LineDown},
    {pc::scan::kPageDown, Action::PageDown},
    {pc::scan::kShiftF4, Action::NextDocumentStandard},
}};

// The first line of the last full page, or 0 when the document fits.
uint16_t LastPageTop(uint16_t lineCount, uint16_t textRows) {
  // The comparison keeps the unsigned subtraction from wrapping: on 24 rows, 100 lines give 76 and
  // 10 lines give 0.
  return lineCount > textRows ? static_cast<uint16_t>(lineCount - textRows) : 0;
}

}  // namespace

Action ActionOfScanCode(uint8_t scanCode) {
  for (const ScanCodeAction& binding : kExtendedKeys) {
    if (binding.scanCode == scanCode) return binding.action;
  }
  return Action::None;
}

uint16_t NextTopLine(Action action, uint16_t top, uint16_t lineCount, uint16_t textRows) {
  switch (action) {
    case Action::Home:
      return 0;
    case Action::End:
      return LastPageTop(lineCount, textRows);
    case Action::PageUp:
      return top > textRows ? static_cast<uint16_t>(top - textRows) : 0;
    case Action::PageDown:
      // The sum is taken in 32 bits so that it cannot wrap in a long document. With 100 lines on
      // 24 rows, top 51 moves to 75, while 52 and beyond land on 76, the last page.
      if (uint32_t{top} + 2u * textRows < lineCount) return static_cast<uint16_t>(top + textRows);
      return LastPageTop(lineCount, textRows);
    case Action::LineUp:
      return top > 0 ? static_cast<uint16_t>(top - 1) : 0;
    case Action::LineDown:
      // Unlike PageDown, a top already past the last page stays where it is.
      return lineCount > textRows && top < LastPageTop(lineCount, textRows)
                 ? static_cast<uint16_t>(top + 1)
                 : top;
    default:
      return top;
  }
}

LetterStandard NextDisplayStandard(LetterStandard standard) {
  // Relies on the standards a screen can show being numbered from 0 without gaps.
  return static_cast<LetterStandard>((standard + 1) % kDisplayStandardCount);
}

LetterStandard NextDocumentStandard(LetterStandard standard) {
  return static_cast<LetterStandard>((standard + 1) % kDocumentStandardCount);
}

}  // namespace docview
