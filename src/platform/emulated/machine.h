// A software PC: 1 MiB of memory with the BIOS data area and text video
// memory where a PC keeps them, a video adapter with a character generator,
// the video and printer BIOS, a heap with a limit, and the console library.
// It has no screen, keyboard, clock or printer of its own: a Frontend plugs
// those in. The pc.h services act on the current machine.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/pc.h"

namespace pc {
// A far block of the emulated PC: host memory, counted against the heap limit.
struct FarBlock {
  std::vector<uint32_t> values;
};
}  // namespace pc

namespace emu {

constexpr uint32_t kMemoryBytes = 0x100000;
constexpr uint16_t kBiosDataSegment = 0x0040;
constexpr uint16_t kColourTextSegment = 0xB800;
constexpr uint16_t kMonoTextSegment = 0xB000;
constexpr uint8_t kMonoMode = 7;
constexpr uint8_t kColourMode = 3;

// Offsets in the BIOS data area (segment 0040h).
namespace bda {
constexpr uint16_t kKeyboardHead = 0x1A;
constexpr uint16_t kKeyboardTail = 0x1C;
constexpr uint16_t kKeyboardBuffer = 0x1E;  // 16 words, to 3Dh
constexpr uint16_t kKeyboardBufferEnd = 0x3E;
constexpr uint16_t kVideoMode = 0x49;
constexpr uint16_t kColumns = 0x4A;          // word
constexpr uint16_t kPageSize = 0x4C;         // word, bytes
constexpr uint16_t kPageOffset = 0x4E;       // word
constexpr uint16_t kCursorPositions = 0x50;  // 8 words: column, row per page
constexpr uint16_t kCursorType = 0x60;       // word: end line, start line
constexpr uint16_t kActivePage = 0x62;
constexpr uint16_t kCrtcPort = 0x63;  // word
constexpr uint16_t kRowsMinusOne = 0x84;
constexpr uint16_t kCharHeight = 0x85;  // word
}  // namespace bda

// Printer status bits of int 17h.
namespace printer {
constexpr uint8_t kTimeOut = 0x01;
constexpr uint8_t kIoError = 0x08;
constexpr uint8_t kSelected = 0x10;
constexpr uint8_t kOutOfPaper = 0x20;
constexpr uint8_t kAcknowledge = 0x40;
constexpr uint8_t kNotBusy = 0x80;
}  // namespace printer

struct KeyStroke {
  uint8_t character = 0;  // 0 for an extended key
  uint8_t scanCode = 0;
};

// What a front end supplies to the machine.
class Frontend {
 public:
  virtual ~Frontend() = default;
  // The next keystroke. With `wait` false it answers at once and returns false
  // when no key is ready; with `wait` true it waits for one (a scripted front
  // end with no key left ends the run here instead of returning).
  virtual bool NextKey(KeyStroke& key, bool wait) = 0;
  // The program is about to wait for a key or for time: show the screen.
  virtual void Present() {}
  virtual void Pause(uint16_t milliseconds) = 0;
  virtual uint8_t PrinterStatus(uint16_t port) = 0;               // int 17h 02h: AH
  virtual uint8_t PrinterWrite(uint16_t port, uint8_t byte) = 0;  // int 17h 00h: AH
};

struct AdapterConfig {
  uint8_t mode = kColourMode;  // 3 colour text, 7 monochrome text
  uint16_t rows = 25;
  uint16_t columns = 80;
  uint16_t charHeight = 16;
  bool fontServices = true;  // int 10h function 11h (EGA/VGA); not on a CGA or MDA
};

enum class FontSet : uint8_t { Rom, BuiltIn, Other };

constexpr uint16_t kGlyphSlotBytes = 32;  // plane 2 keeps 32 bytes a character

struct Adapter {
  uint8_t mode = kColourMode;
  uint16_t rows = 25;
  uint16_t columns = 80;
  uint16_t charHeight = 16;
  bool fontServices = true;
  // Character generator, block 0: 256 glyphs of 32 scan-line bytes each.
  std::array<uint8_t, 256 * kGlyphSlotBytes> glyphs{};
  FontSet fontSet = FontSet::Rom;
  bool hasRomFont = false;  // false for heights the ROM has no font for
};

struct BiosCall {
  uint8_t interrupt = 0;
  uint16_t ax = 0;
};

struct Console {
  uint8_t attribute = 0x07;
  int16_t ungotKey = -1;     // the key pushed back, or -1
  int16_t pendingScan = -1;  // scan code owed after a 0 byte, or -1
  uint32_t idlePolls = 0;    // key-pressed tests in a row that found nothing
};

// After this many key-pressed tests in a row that find nothing, with no other
// service called between them, the program is taken to be waiting for a key.
constexpr uint32_t kIdlePollsBeforeWait = 10000;

// Gives back memory that calloc gave.
struct FreeBytes {
  void operator()(uint8_t* bytes) const { std::free(bytes); }
};

struct Machine {
  explicit Machine(const AdapterConfig& config, Frontend& frontend);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // From calloc: the pages of the 1 MiB that nothing touches are never made
  // resident, and they are most of it.
  std::unique_ptr<uint8_t[], FreeBytes> memory;
  Adapter adapter;
  Console console;
  Frontend& frontend;
  std::string executablePath;
  std::vector<BiosCall> biosCalls;  // every CallInterrupt, in order
  uint32_t offscreenWrites = 0;     // video memory stores outside the visible screen
  uint32_t videoStores = 0;         // stores of the program into video memory
  uint32_t elapsedMs = 0;           // time passed in pauses
  uint32_t memoryLimitBytes = 640 * 1024;
  uint32_t memoryUsedBytes = 0;
  std::unordered_map<void*, uint32_t> heapBlocks;
  std::unordered_set<pc::FarBlock*> farBlocks;
  std::unordered_set<std::FILE*> openFiles;
  // The buffer each open file reads through; it goes after its file.
  std::unordered_map<std::FILE*, std::unique_ptr<char[]>> fileBuffers;
};

// The machine that the pc.h services act on; null between runs.
void SetCurrentMachine(Machine* machine);
Machine& CurrentMachine();
// The current machine for a service call other than a key-pressed test:
// the program is doing something besides polling the keyboard.
Machine& MachineInUse();

uint32_t LinearAddress(uint16_t segment, uint16_t offset);
uint16_t ActiveTextSegment(const Machine& machine);
uint8_t CellCharacter(const Machine& machine, uint16_t row, uint16_t column);
uint8_t CellAttribute(const Machine& machine, uint16_t row, uint16_t column);
uint16_t ReadBdaWord(const Machine& machine, uint16_t offset);
void WriteBdaWord(Machine& machine, uint16_t offset, uint16_t value);
// Zero-based cursor row and column of page 0.
uint16_t CursorRow(const Machine& machine);
uint16_t CursorColumn(const Machine& machine);
pc::CursorShape CursorShapeOf(const Machine& machine);

// The BIOS keyboard buffer, a ring in the BIOS data area.
bool PushKey(Machine& machine, KeyStroke key);
bool PopKey(Machine& machine, KeyStroke& key);
bool KeyBufferEmpty(const Machine& machine);

// BIOS service dispatch (video_bios.cpp, printer_bios.cpp).
void VideoBios(Machine& machine, pc::Registers& regs);
void PrinterBios(Machine& machine, pc::Registers& regs);
// Fills a rectangle of the active page, as the scroll functions do.
void ScrollWindow(Machine& machine, bool up, uint8_t lines, uint8_t attribute, uint16_t top,
                  uint16_t left, uint16_t bottom, uint16_t right);

// Reports a fault of the program that a real PC would not catch, and stops.
[[noreturn]] void Fault(const char* what);

}  // namespace emu
