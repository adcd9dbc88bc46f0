// Code page 437 as Unicode.
#pragma once

#include <cstdint>

namespace emu {

char32_t Cp437Character(uint8_t code);

}  // namespace emu
