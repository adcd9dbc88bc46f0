#include "app/viewer_loop.h"

namespace docview {

// The loop arrives with the page reader and renderer.
int16_t ViewerLoop(std::FILE*, pc::FarBlock*, uint16_t, const char*) { return 0; }

}  // namespace docview
