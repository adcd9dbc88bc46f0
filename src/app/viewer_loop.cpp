#include "app/viewer_loop.h"

#include <array>

#include "app/keys.h"
#include "app/records.h"
#include "document/page_reader.h"
#include "features/printing.h"
#include "features/search.h"
#include "screen/bios_screen.h"
#include "screen/page_renderer.h"
#include "ui/popups.h"

namespace docview {

namespace {

constexpr uint16_t kDisplayStandards = 8;   // LAT .. ASC
constexpr uint16_t kDocumentStandards = 7;  // LAT .. WIN

enum class Action : uint8_t {
  Quit,
  Help,
  NextDisplayStandard,
  Print,
  Search,
  Home,
  LineUp,
  PageUp,
  End,
  LineDown,
  PageDown,
  NextDocumentStandard,
};

struct KeyBinding {
  uint8_t scanCode;
  Action action;
};

// scan code, action
constexpr std::array<KeyBinding, 12> kExtendedKeys = {{
    {keys::kAltX, Action::Quit},
    {keys::kF1, Action::Help},
    {keys::kF4, Action::NextDisplayStandard},
    {keys::kF5, Action::Print},
    {keys::kF7, Action::Search},
    {keys::kHome, Action::Home},
    {keys::kUp, Action::LineUp},
    {keys::kPageUp, Action::PageUp},
    {keys::kEnd, Action::End},
    {keys::kDown, Action::LineDown},
    {keys::kPageDown, Action::PageDown},
    {keys::kShiftF4, Action::NextDocumentStandard},
}};

// What the loop holds while it runs.
struct Viewer {
  std::FILE* file;
  pc::FarBlock* index;
  uint16_t lineCount;
  const char* name;
  char* page;
  uint16_t topLine;
  bool quit;
};

const KeyBinding* FindBinding(uint8_t scanCode) {
  for (const KeyBinding& binding : kExtendedKeys) {
    if (binding.scanCode == scanCode) return &binding;
  }
  return nullptr;
}

// The first line of the last full page, or 0 when the document fits.
uint16_t LastPageTop(uint16_t lineCount) {
  return lineCount > settings.textRows ? static_cast<uint16_t>(lineCount - settings.textRows) : 0;
}

void FullRedraw(Viewer& viewer) {
  ReadPage(viewer.page, static_cast<int16_t>(settings.textRows), viewer.index,
           static_cast<int16_t>(viewer.topLine), viewer.file);
  DrawPage(viewer.page, viewer.topLine, viewer.lineCount, viewer.name, DrawRegion::FullPage);
}

void LineUp(Viewer& viewer) {
  if (viewer.topLine == 0) return;
  --viewer.topLine;
  BiosScrollWindow(kScrollDown, 1, static_cast<uint8_t>(settings.textAttr), settings.textRows,
                   settings.screenColumns);
  ReadPage(viewer.page, 1, viewer.index, static_cast<int16_t>(viewer.topLine), viewer.file);
  DrawPage(viewer.page, viewer.topLine, viewer.lineCount, viewer.name, DrawRegion::TopRow);
}

void LineDown(Viewer& viewer) {
  if (viewer.lineCount <= settings.textRows || viewer.topLine >= LastPageTop(viewer.lineCount)) {
    return;
  }
  BiosScrollWindow(kScrollUp, 1, static_cast<uint8_t>(settings.textAttr), settings.textRows,
                   settings.screenColumns);
  ++viewer.topLine;
  ReadPage(viewer.page, 1, viewer.index,
           static_cast<int16_t>(viewer.topLine + settings.textRows - 1), viewer.file);
  DrawPage(viewer.page, viewer.topLine, viewer.lineCount, viewer.name, DrawRegion::BottomRow);
}

uint16_t PageDownTop(uint16_t topLine, uint16_t lineCount) {
  if (uint32_t{topLine} + 2u * settings.textRows < lineCount) {
    return static_cast<uint16_t>(topLine + settings.textRows);
  }
  return LastPageTop(lineCount);
}

void Carry(Viewer& viewer, Action action) {
  switch (action) {
    case Action::Quit:
      viewer.quit = true;
      return;
    case Action::LineUp:
      LineUp(viewer);
      return;
    case Action::LineDown:
      LineDown(viewer);
      return;
    case Action::Help:
      HelpCommand(viewer.page);
      break;
    case Action::Print:
      PrintCommand(viewer.page, viewer.file);
      break;
    case Action::Search:
      SearchCommand(viewer.page, viewer.index, viewer.file, viewer.topLine);
      break;
    case Action::NextDisplayStandard:
      state.displayStandard =
          static_cast<uint16_t>((state.displayStandard + 1) % kDisplayStandards);
      break;
    case Action::NextDocumentStandard:
      state.documentStandard =
          static_cast<uint16_t>((state.documentStandard + 1) % kDocumentStandards);
      break;
    case Action::Home:
      viewer.topLine = 0;
      break;
    case Action::PageUp:
      viewer.topLine = viewer.topLine > settings.textRows
                           ? static_cast<uint16_t>(viewer.topLine - settings.textRows)
                           : 0;
      break;
    case Action::End:
      viewer.topLine = LastPageTop(viewer.lineCount);
      break;
    case Action::PageDown:
      viewer.topLine = PageDownTop(viewer.topLine, viewer.lineCount);
      break;
  }
  FullRedraw(viewer);
}

}  // namespace

int16_t ViewerLoop(std::FILE* file, pc::FarBlock* index, uint16_t lineCount,
                   const char* displayName) {
  const uint16_t pageBytes = PageBufferBytes(settings.textRows, settings.screenColumns);
  auto* page = static_cast<char*>(pc::AllocateZeroed(pageBytes));
  if (page == nullptr) return -1;
  Viewer viewer{file, index, lineCount, displayName, page, 0, false};
  if (state.firstDrawDone == 0) {
    FullRedraw(viewer);
    state.firstDrawDone = 1;
  }
  while (!viewer.quit) {
    const uint8_t key = pc::ReadKey();
    if (key != 0) {
      viewer.quit = key == keys::kEsc;
      continue;
    }
    const KeyBinding* binding = FindBinding(pc::ReadKey());
    if (binding != nullptr) Carry(viewer, binding->action);
    if (viewer.topLine > viewer.lineCount) pc::Fault("the top line left the document");
  }
  pc::Release(page);
  return 0;
}

}  // namespace docview
