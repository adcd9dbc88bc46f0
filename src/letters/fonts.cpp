// Placeholder: the generated glyph tables replace this file.
#include "letters/fonts.h"

namespace docview {

const std::array<uint8_t, 256 * 8> Font8x8{};
const std::array<uint8_t, 256 * 14> Font8x14{};
const std::array<uint8_t, 256 * 16> Font8x16{};

}  // namespace docview
