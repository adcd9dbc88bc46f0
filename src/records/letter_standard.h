// The standards of Polish letters a document, the screen or the printer may
// use. The records hold them; letters/letter_tables.h gives each its codes.
#pragma once

#include <cstdint>

namespace docview {

enum LetterStandard : uint8_t {
  LAT = 0,  // Latin 2, code page 852
  MAZ = 1,  // Mazovia
  DHN = 2,
  CSK = 3,
  CFR = 4,  // Cyfromat
  MVX = 5,  // Microvex
  WIN = 6,  // Windows 3.1, code page 1250
  ASC = 7,  // plain letters, for screens without Polish letters
  // Printing only: each letter as base letter, backspace, accent.
  Overstrike = 8,
};

}  // namespace docview
