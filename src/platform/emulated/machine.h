// A software PC: 1 MiB of memory with the BIOS data area and text video
// memory where a PC keeps them, a video adapter with a character generator,
// the video and printer BIOS, a heap with a limit, and the console library.
// It has no screen, keyboard, clock or printer of its own: a Frontend plugs
// those in. The pc.h services act on the current machine.
#pragma once

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/console_library.h"
#include "platform/emulated/frontend.h"
#include "platform/emulated/standard_names.h"
#include "platform/pc.h"
#include "platform/pc_facts.h"

namespace pc {
// A far block of the emulated PC: host memory, counted against the heap limit.
struct FarBlock {
  std::vector<uint32_t> values;
};
}  // namespace pc

namespace emu {

constexpr uint32_t kMemoryBytes = 0x100000;

struct AdapterConfig {
  uint8_t mode = pc::kColourTextMode;  // or pc::kMonoTextMode
  uint16_t rows = 25;
  uint16_t columns = 80;
  uint16_t charHeight = 16;
  bool fontServices = true;  // int 10h function 11h (EGA/VGA); not on a CGA or MDA
};

enum class FontSet : uint8_t { Rom, BuiltIn, Other };

constexpr uint16_t kGlyphSlotBytes = 32;  // plane 2 keeps 32 bytes a character

struct Adapter {
  uint8_t mode = pc::kColourTextMode;
  uint16_t rows = 25;
  uint16_t columns = 80;
  uint16_t charHeight = 16;
  bool fontServices = true;
  // Character generator, block 0: 256 glyphs of 32 scan-line bytes each.
  std::array<uint8_t, 256 * kGlyphSlotBytes> glyphs{};
  FontSet fontSet = FontSet::Rom;
  // The generator holds glyphs this PC can name: the ROM's for the height,
  // or a font loaded over them. False for a height the ROM has no font for
  // while nothing is loaded: the cells then show the adapter's code page.
  bool glyphsKnown = false;
  // Counts the changes of the generator (and of the height it is read at),
  // so that whoever keeps what its glyphs draw knows when to look again.
  uint32_t generatorChanges = 0;
};

// The columns of a row whose cells changed: first to last; none while
// first > last.
struct ChangedColumns {
  uint16_t first = 0xFFFF;
  uint16_t last = 0;
  bool Any() const { return first <= last; }
};

// A BIOS scroll of a window as wide as the page: rows top..bottom moved up
// (toward row 0) or down by `lines`, the rows that came in blank.
struct RowScroll {
  uint16_t top = 0;
  uint16_t bottom = 0;
  uint16_t lines = 0;
  bool up = true;
  bool operator==(const RowScroll&) const = default;
};

// Moves the rows of a copy of the page (`width` items a row) as `scroll`
// moved the page's; the rows that came in keep what they held.
template <typename Item>
void MoveRows(Item* rows, size_t width, const RowScroll& scroll) {
  const int height = scroll.bottom - scroll.top + 1;
  for (int i = 0; i + scroll.lines < height; ++i) {
    const int row = scroll.up ? scroll.top + i : scroll.bottom - i;
    const int from = scroll.up ? row + scroll.lines : row - scroll.lines;
    std::copy_n(rows + static_cast<size_t>(from) * width, width,
                rows + static_cast<size_t>(row) * width);
  }
}

// What of the visible page may look different since the changes were last
// taken (TakeScreenChanges): first the scrolls of whole rows, in order, and
// then the cells marked. Every store into a visible cell marks it, by
// whichever path it came (the program's stores, the BIOS scroll, the console
// library's output); a scroll of whole rows is told rather than marked, and
// the marks made before it move with their rows, so that a copy of the page
// moved by the scrolls differs from the page only in marked cells. A change
// of the character generator or of the geometry marks the whole screen,
// since any cell may then draw differently.
struct ScreenChanges {
  std::vector<RowScroll> scrolls;    // before the marks, in the order they came
  std::vector<ChangedColumns> rows;  // one a row of the adapter; unchanged rows have none
  bool any = false;                  // a scroll came or some row has changed columns
  bool wholeScreen = false;          // look at every cell afresh (the first look, a new font)
  // Where the visible page lies, kept with the marks since every store
  // looks at it: its linear address, its bytes and a row's bytes.
  uint32_t pageBase = 0;
  uint32_t pageBytes = 0;
  uint32_t rowBytes = 0;
};

// How a copy of the page catches up with it from the changes taken: each
// scroll told moves the copy's rows (`move(scroll)`), then the marked
// columns of each of its first `rows` rows, up to `columns`, are read again
// (`read(row, first, last)`).
template <typename Move, typename Read>
void CatchUp(const ScreenChanges& changes, int rows, int columns, Move move, Read read) {
  for (const RowScroll& scroll : changes.scrolls) move(scroll);
  const int marked = std::min<int>(rows, static_cast<int>(changes.rows.size()));
  for (int row = 0; row < marked; ++row) {
    const ChangedColumns& changed = changes.rows[static_cast<size_t>(row)];
    if (changed.Any()) read(row, changed.first, std::min<int>(changed.last, columns - 1));
  }
}

struct BiosCall {
  uint8_t interrupt = 0;
  uint16_t ax = 0;
};

struct Console : pc::ConsoleRecord {
  uint32_t idlePolls = 0;  // key-pressed tests in a row that found nothing
};

// After this many key-pressed tests in a row that find nothing, with no other
// service called between them, the program is taken to be waiting for a key.
constexpr uint32_t kIdlePollsBeforeWait = 10000;

// Gives back memory that calloc gave.
struct FreeBytes {
  void operator()(uint8_t* bytes) const { std::free(bytes); }
};

// A document that could not be opened: the path as given and why.
struct OpenFailure {
  std::string path;
  int errorNumber = 0;
  bool temporaryCopy = false;  // its copy could not be made in $TMPDIR
};

// A file name as the program is given it and the host's name for the same
// file: the terminal hands the program its UTF-8 names in code page 852,
// and names that would read as options in a form that reads as a name.
// Each pair serves one open, in the order given.
struct HostName {
  std::string programName;
  std::string hostPath;
  bool used = false;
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
  // Pipes, FIFOs, sockets and files without a size may be documents,
  // copied first (document_files.h).
  bool acceptStreams = false;
  // The standard of the documents the program opens (all but its own
  // file), when the user named one: document_files.h. None: bytes as stored.
  std::optional<StandardChoice> documentStandard;
  std::vector<HostName> hostNames;
  OpenFailure openFailure;          // the last file the program could not open
  std::string openedPath;           // the last file it opened
  std::vector<BiosCall> biosCalls;  // every CallInterrupt, in order
  uint32_t offscreenWrites = 0;     // video memory stores outside the visible screen
  uint32_t videoStores = 0;         // stores of the program into video memory
  ScreenChanges screenChanges;      // since the front end last took them
  uint32_t memoryLimitBytes = 640 * 1024;
  uint32_t memoryUsedBytes = 0;
  std::unordered_map<void*, uint32_t> heapBlocks;
  std::unordered_set<pc::FarBlock*> farBlocks;
  std::unordered_set<std::FILE*> openFiles;
  std::unordered_map<std::FILE*, uint16_t> letterStandards;  // of the open documents that have one
  std::jmp_buf* leave = nullptr;  // where LeaveRun jumps to while a run is on (runner.h)
};

// Reports a fault of the program that a real PC would not catch, and stops.
[[noreturn]] void Fault(const char* what);

namespace detail {
extern Machine* currentMachine;
}  // namespace detail

// The machine that the pc.h services act on; null between runs. Every
// service asks for it (a page draw makes thousands of calls), so it is
// inline.
void SetCurrentMachine(Machine* machine);
inline Machine& CurrentMachine() {
  if (detail::currentMachine == nullptr) Fault("no machine is running");
  return *detail::currentMachine;
}
// A service other than a key-pressed test was called: the program is doing
// something besides polling the keyboard.
inline void EndIdlePolling(Machine& machine) {
  machine.console.idlePolls = 0;
}

inline uint32_t LinearAddress(uint16_t segment, uint16_t offset) {
  return ((uint32_t{segment} << 4) + offset) & (kMemoryBytes - 1);
}
uint16_t ActiveTextSegment(const Machine& machine);
// Where the character byte of a cell of the active page lies; its attribute
// follows it.
uint32_t CellAddress(const Machine& machine, uint16_t row, uint16_t column);
uint8_t CellCharacter(const Machine& machine, uint16_t row, uint16_t column);
uint8_t CellAttribute(const Machine& machine, uint16_t row, uint16_t column);
uint16_t ReadBdaWord(const Machine& machine, uint16_t offset);
void WriteBdaWord(Machine& machine, uint16_t offset, uint16_t value);
// Marks columns first..last of `row` (clipped to the screen) as changed.
void MarkCells(Machine& machine, uint16_t row, uint16_t first, uint16_t last);
// Marks the cells that `bytes` bytes of memory from `linear` hold, where
// they lie in the visible page.
void MarkStore(Machine& machine, uint32_t linear, uint32_t bytes);
// Marks every cell, and that the screen must be looked at afresh.
void MarkWholeScreen(Machine& machine);
// Hands over the changes marked since the last call and forgets them, so
// the next call gives only what changed after this one. `into` keeps its
// storage from call to call. There is one taker: the front end that shows
// the screen.
void TakeScreenChanges(Machine& machine, ScreenChanges& into);

// The adapter takes another size, as a screen that changed size gives it:
// the BIOS data area says so, the page is blank in 07h, the cursor is kept
// within it, its shape and the character generator are as they were.
// Faults on a size no text mode can address.
void SetScreenSize(Machine& machine, ScreenSize size);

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

}  // namespace emu
