#include "app/viewer_loop.h"

#include "app/key_actions.h"
#include "app/startup.h"
#include "document/page_reader.h"
#include "features/printing.h"
#include "features/search.h"
#include "platform/pc_facts.h"
#include "records/records.h"
#include "screen/bios_screen.h"
#include "screen/page_renderer.h"
#include "ui/popups.h"

namespace docview {

namespace {

// What the loop holds while it runs: its four arguments, the page buffer,
// the top line and whether the user has left.
struct Viewer {
  std::FILE* file = nullptr;
  pc::FarBlock* index = nullptr;
  uint16_t lineCount = 0;
  const char* name = nullptr;
  char* page = nullptr;
  uint16_t topLine = 0;
  bool quit = false;
};

void FullRedraw(Viewer& viewer) {
  ReadPage(viewer.page, static_cast<int16_t>(settings.textRows), viewer.index,
           static_cast<int16_t>(viewer.topLine), viewer.file);
  DrawPage(viewer.page, viewer.topLine, viewer.lineCount, viewer.name, DrawRegion::FullPage);
}

// Up and Down move the rows with the BIOS and draw only the line that
// comes into view. Moving down the document moves the rows up the screen.
void ScrollOneLine(Viewer& viewer, Action action) {
  const uint16_t top = NextTopLine(action, viewer.topLine, viewer.lineCount, settings.textRows);
  if (top == viewer.topLine) return;
  const bool down = action == Action::LineDown;
  BiosScrollWindow(down ? pc::video::kScrollUp : pc::video::kScrollDown, 1, settings.textAttr,
                   settings.textRows, settings.screenColumns);
  viewer.topLine = top;
  const uint16_t line = down ? static_cast<uint16_t>(top + settings.textRows - 1) : top;
  ReadPage(viewer.page, 1, viewer.index, static_cast<int16_t>(line), viewer.file);
  DrawPage(viewer.page, top, viewer.lineCount, viewer.name,
           down ? DrawRegion::BottomRow : DrawRegion::TopRow);
}

// The screen took another size: a page buffer for it, and the page drawn
// for it from the same line, brought within the movement keys' bounds for
// the new number of rows, unless a search put the line there (a hit on
// show is marked again). False when the buffer cannot be had.
bool FollowNewSize(Viewer& viewer) {
  pc::Release(viewer.page);
  MeasureScreen();
  viewer.page = static_cast<char*>(
      pc::AllocateZeroed(PageBufferBytes(settings.textRows, settings.screenColumns)));
  if (viewer.page == nullptr) return false;
  const bool hitShown = !state.searchFromTop;
  const uint16_t lastTop = viewer.lineCount > settings.textRows
                               ? static_cast<uint16_t>(viewer.lineCount - settings.textRows)
                               : 0;
  if (!hitShown && viewer.topLine > lastTop) viewer.topLine = lastTop;
  state.searchHit = hitShown;
  FullRedraw(viewer);
  return true;
}

// Does what `action` stands for; every command ends with a full redraw.
void PerformAction(Viewer& viewer, Action action) {
  switch (action) {
    case Action::None:
      return;
    case Action::Quit:
      viewer.quit = true;
      return;
    case Action::LineUp:
    case Action::LineDown:
      ScrollOneLine(viewer, action);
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
      state.displayStandard = NextDisplayStandard(state.displayStandard);
      break;
    case Action::NextDocumentStandard:
      state.documentStandard = NextDocumentStandard(state.documentStandard);
      break;
    case Action::Home:
    case Action::PageUp:
    case Action::End:
    case Action::PageDown:
      viewer.topLine = NextTopLine(action, viewer.topLine, viewer.lineCount, settings.textRows);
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
  Viewer viewer{file, index, lineCount, displayName, page};
  if (!state.firstDrawDone) {
    FullRedraw(viewer);
    state.firstDrawDone = true;
    // A document cut at the line limit is never shown without a word.
    if (settings.documentCut != 0) {
      CutNoticeCommand(page);
      FullRedraw(viewer);
    }
  }
  while (!viewer.quit) {
    if (!pc::AwaitKeyOrNewSize()) {
      if (!FollowNewSize(viewer)) return -1;
      continue;
    }
    const uint8_t key = pc::ReadKey();
    if (key != 0) {
      viewer.quit = key == pc::key::kEsc;
      continue;
    }
    PerformAction(viewer, ActionOfScanCode(pc::ReadKey()));
    if (viewer.topLine > viewer.lineCount) pc::Fault("the top line left the document");
  }
  pc::Release(viewer.page);
  return 0;
}

}  // namespace docview
