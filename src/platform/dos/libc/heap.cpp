#include "platform/dos/libc/heap.h"

#include <cstdlib>
#include <cstring>

// Bounds of the heap, from the linker script.
extern "C" uint8_t __heap_start[];
extern "C" uint8_t __heap_end[];

namespace {

// Each block starts with a word: its size in bytes, header included (always
// even), with bit 0 set while it is in use. The blocks tile the heap.
constexpr uint16_t kHeaderBytes = 2;
constexpr uint16_t kInUse = 1;

uint16_t inUseBytes = 0;
uint16_t peakBytes = 0;
bool ready = false;

uint16_t& HeaderAt(uint8_t* block) {
  return *reinterpret_cast<uint16_t*>(block);
}

uint16_t SizeOf(uint8_t* block) {
  return static_cast<uint16_t>(HeaderAt(block) & ~kInUse);
}

bool Used(uint8_t* block) {
  return (HeaderAt(block) & kInUse) != 0;
}

void Prepare() {
  // One free block over the whole heap; its size fits a word, as the heap
  // lies inside one segment.
  HeaderAt(__heap_start) = static_cast<uint16_t>((__heap_end - __heap_start) & ~1);
  ready = true;
}

// Merges the free blocks that follow `block` into it.
void Coalesce(uint8_t* block) {
  while (true) {
    uint8_t* next = block + SizeOf(block);
    if (next >= __heap_end || Used(next)) return;
    HeaderAt(block) = static_cast<uint16_t>(SizeOf(block) + SizeOf(next));
  }
}

}  // namespace

namespace dos {

uint16_t HeapBytesInUse() {
  return inUseBytes;
}

uint16_t HeapPeakBytes() {
  return peakBytes;
}

}  // namespace dos

extern "C" {

void* calloc(size_t count, size_t size) {
  if (!ready) Prepare();
  if (count == 0 || size == 0 || size > 0xFFF0u / count) return nullptr;
  const auto wanted = static_cast<uint16_t>((count * size + kHeaderBytes + 1) & ~1u);
  for (uint8_t* block = __heap_start; block < __heap_end; block += SizeOf(block)) {
    if (Used(block)) continue;
    Coalesce(block);
    const uint16_t available = SizeOf(block);
    if (available < wanted) continue;
    // Split off the rest when it can hold a block of its own.
    if (available - wanted >= 2 * kHeaderBytes) {
      HeaderAt(block + wanted) = static_cast<uint16_t>(available - wanted);
      HeaderAt(block) = wanted;
    }
    HeaderAt(block) |= kInUse;
    inUseBytes = static_cast<uint16_t>(inUseBytes + SizeOf(block));
    if (inUseBytes > peakBytes) peakBytes = inUseBytes;
    uint8_t* bytes = block + kHeaderBytes;
    memset(bytes, 0, SizeOf(block) - kHeaderBytes);
    return bytes;
  }
  return nullptr;
}

void free(void* memory) {
  if (memory == nullptr) return;
  uint8_t* block = static_cast<uint8_t*>(memory) - kHeaderBytes;
  inUseBytes = static_cast<uint16_t>(inUseBytes - SizeOf(block));
  HeaderAt(block) = SizeOf(block);
}

}  // extern "C"
