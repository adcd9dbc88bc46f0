#include "platform/dos/libc/heap.h"

#include <cstdlib>
#include <cstring>

// Bounds of the heap, from the linker script.
extern "C" uint8_t dos_heap_start[];
extern "C" uint8_t dos_heap_end[];

namespace {

// The heap is a run of blocks, named by their offsets from its start.
// Each starts with a word: its size in bytes, header included (always
// even), with bit 0 set while it is in use.
constexpr uint16_t kHeaderBytes = 2;
constexpr uint16_t kInUse = 1;

uint16_t inUseBytes = 0;
uint16_t peakBytes = 0;
bool ready = false;

uint16_t OffsetOf(const void* pointer) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

constexpr uint16_t HeapStart() {
  return 0;
}

uint16_t HeapEnd() {
  return static_cast<uint16_t>(OffsetOf(dos_heap_end) - OffsetOf(dos_heap_start));
}

uint8_t* At(uint16_t block) {
  return dos_heap_start + block;
}

uint16_t& HeaderAt(uint16_t block) {
  return *reinterpret_cast<uint16_t*>(At(block));
}

uint16_t SizeOf(uint16_t block) {
  return static_cast<uint16_t>(HeaderAt(block) & ~kInUse);
}

bool Used(uint16_t block) {
  return (HeaderAt(block) & kInUse) != 0;
}

void Prepare() {
  HeaderAt(HeapStart()) = static_cast<uint16_t>((HeapEnd() - HeapStart()) & ~1u);
  ready = true;
}

// Merges the free blocks that follow `block` into it.
void Coalesce(uint16_t block) {
  while (true) {
    const auto next = static_cast<uint16_t>(block + SizeOf(block));
    if (next >= HeapEnd() || Used(next)) return;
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
  for (uint16_t block = HeapStart(); block < HeapEnd();
       block = static_cast<uint16_t>(block + SizeOf(block))) {
    if (Used(block)) continue;
    Coalesce(block);
    const uint16_t available = SizeOf(block);
    if (available < wanted) continue;
    // Split off the rest when it can hold a block of its own.
    if (available - wanted >= 2 * kHeaderBytes) {
      HeaderAt(static_cast<uint16_t>(block + wanted)) = static_cast<uint16_t>(available - wanted);
      HeaderAt(block) = wanted;
    }
    HeaderAt(block) |= kInUse;
    inUseBytes = static_cast<uint16_t>(inUseBytes + SizeOf(block));
    if (inUseBytes > peakBytes) peakBytes = inUseBytes;
    uint8_t* bytes = At(block) + kHeaderBytes;
    memset(bytes, 0, SizeOf(block) - kHeaderBytes);
    return bytes;
  }
  return nullptr;
}

void free(void* memory) {
  if (memory == nullptr) return;
  const auto block =
      static_cast<uint16_t>(OffsetOf(memory) - OffsetOf(dos_heap_start) - kHeaderBytes);
  inUseBytes = static_cast<uint16_t>(inUseBytes - SizeOf(block));
  HeaderAt(block) = SizeOf(block);
}

}  // extern "C"
