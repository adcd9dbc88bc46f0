// The DOS services (int 21h) the backend uses. Buffers are near pointers:
// DS is the program's one data segment, so their offsets are DS:offsets.
#pragma once

#include <cstdint>

namespace dos {

struct FarPointer {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

// The offset of a near pointer in the data segment.
inline uint16_t Offset(const void* pointer) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

// int 21h with AX BX CX DX in and out; true when DOS left the carry clear.
// DOS keeps every other register of the calls made this way.
struct DosCall {
  uint32_t ax = 0;
  uint32_t bx = 0;
  uint32_t cx = 0;
  uint32_t dx = 0;
};
bool CallDos(DosCall& call);

// 0, or the error code DOS answered (carry set).
uint16_t OpenForReading(const char* path, uint16_t& handle);
// Each returns false when DOS reports an error (carry set).
bool Close(uint16_t handle);
bool Read(uint16_t handle, void* to, uint16_t count, uint16_t& got);
// The same into segment:0000, a block of DOS memory.
bool ReadFar(uint16_t handle, uint16_t segment, uint16_t count, uint16_t& got);
bool Write(uint16_t handle, const void* from, uint16_t count);
// whence: 0 from the start, 1 from the current position, 2 from the end.
bool Seek(uint16_t handle, int32_t offset, uint8_t whence, uint32_t& position);
// IOCTL 4400h: the handle is a character device (NUL, CON, PRN...).
bool IsDevice(uint16_t handle);
bool AllocateParagraphs(uint16_t paragraphs, uint16_t& segment);
// The largest block DOS could give now, in paragraphs.
uint16_t LargestFreeParagraphs();
void FreeParagraphs(uint16_t segment);
FarPointer GetVector(uint8_t number);
void SetVector(uint8_t number, FarPointer handler);
[[noreturn]] void Exit(uint8_t status);

// The program segment prefix, saved by the start-up code.
extern "C" uint16_t dos_psp_segment;

}  // namespace dos
