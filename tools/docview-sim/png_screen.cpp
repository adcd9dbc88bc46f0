// Pictures of the screens arrive with the character generator's glyphs.
#include "docview-sim/sim.h"

namespace sim {

bool WritePictures(const SimResult&, const std::string&, std::string& error) {
  error = "--png is not available yet";
  return false;
}

}  // namespace sim
