// The heap of the C subset: the part of the data segment between the end of
// .bss and the bottom of the stack, given out first fit.
#pragma once

#include <cstdint>

namespace dos {

// Bytes of the heap in use now, and the most that were ever in use.
uint16_t HeapBytesInUse();
uint16_t HeapPeakBytes();

}  // namespace dos
