// The PC as the viewer sees it: segmented memory, far blocks, BIOS interrupts,
// the console library, the heap, files and program start. Nothing else of the
// machine is visible to the core, so a backend that implements these calls
// (a software PC, a terminal, a real DOS machine) runs the whole viewer.
#pragma once

#include <cstdint>
#include <cstdio>

namespace pc {

// --- Segmented memory -------------------------------------------------------

uint8_t PeekByte(uint16_t segment, uint16_t offset);
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
// Little-endian, as the 8086 stores a word: the low byte at offset.
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);

// --- Heap -------------------------------------------------------------------

// A zero-filled block of ordinary memory; nullptr when memory runs out.
void* AllocateZeroed(uint16_t bytes);
void Release(void* block);

// Data larger than a 16-bit segment can spare lives in a far block of
// 32-bit entries, reached one entry at a time.
struct FarBlock;
// A zero-filled block of `entries` 32-bit entries; nullptr when memory runs out.
FarBlock* FarAllocateEntries(uint16_t entries);
void FarRelease(FarBlock* block);
uint32_t FarReadEntry(const FarBlock* block, uint16_t index);
void FarWriteEntry(FarBlock* block, uint16_t index, uint32_t value);

// --- BIOS interrupts ----------------------------------------------------------

struct Registers {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
  const uint8_t* esBp = nullptr;  // ES:BP buffer pointer
};

constexpr uint8_t HighByte(uint16_t word) {
  return static_cast<uint8_t>(word >> 8);
}
constexpr uint8_t LowByte(uint16_t word) {
  return static_cast<uint8_t>(word & 0xFFu);
}
constexpr uint16_t MakeWord(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>((high << 8) | low);
}

// Interrupts 10h (video) and 17h (printer).
void CallInterrupt(uint8_t number, Registers& regs);

// --- Console library ----------------------------------------------------------

enum class CursorShape : uint8_t { Hidden, Underline, Block };

void SetCursorShape(CursorShape shape);
// The attribute that string output uses.
uint8_t TextAttribute();
void SetTextAttribute(uint8_t attribute);
// Background colour 0..7 (bits 4-6 of the attribute).
void SetTextBackground(uint8_t colour);
// Foreground colour 0..15, plus 80h for blink (bits 0-3 and 7 of the attribute).
void SetTextColour(uint8_t colour);
// 1-based; a position outside the screen is ignored.
void GotoXY(int16_t column, int16_t row);
// Writes at the cursor in the current attribute and moves the cursor on.
void PutString(const char* text);
// One key byte without echo; an extended key gives 0, then its scan code.
uint8_t ReadKey();
bool KeyPressed();
// The next ReadKey returns `key`.
void UngetKey(uint8_t key);
void Delay(uint16_t milliseconds);

// --- Screen size ------------------------------------------------------------

// For the page view: waits as ReadKey does until a key is ready (true), or
// until the screen has taken another size (false: the BIOS reports the new
// one already, and the screen is blank). A PC's screen never changes size:
// there this is true at once, and the key read after it waits.
bool AwaitKeyOrNewSize();

// --- Faults -----------------------------------------------------------------

// A broken invariant of the program: the machine reports it and stops.
[[noreturn]] void Fault(const char* what);

// --- Program start and files ------------------------------------------------

// The running program's own executable file.
const char* ExecutablePath();
// A document opened for reading, bytes as stored; nullptr unless `path`
// names a file that can be read and positioned (not a directory or a device).
std::FILE* OpenReadFile(const char* path);
void CloseFile(std::FILE* file);
// The letter standard (0 to 6, as docview::LetterStandard) the document
// open in `file` is written in, when the machine was told or has found it;
// 0, Latin 2, when it knows none. Only the terminal program and docview-sim
// asked for a standard (--standard) ever know one; DOS never does.
uint16_t DocumentLetterStandard(std::FILE* file);

}  // namespace pc
