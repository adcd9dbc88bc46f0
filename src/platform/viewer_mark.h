// What makes a file a docview viewer for docview-embed, which appends
// documents only to viewers: an ELF build carries a section of this name
// holding the mark, a DOS build carries the mark inside its image.
#pragma once

#define DOCVIEW_VIEWER_SECTION ".docview_viewer"
#define DOCVIEW_VIEWER_MARK "docview viewer image"

namespace viewer_mark {

constexpr const char* kSection = DOCVIEW_VIEWER_SECTION;
constexpr const char* kMark = DOCVIEW_VIEWER_MARK;

}  // namespace viewer_mark
