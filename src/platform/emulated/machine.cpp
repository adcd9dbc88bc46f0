/*
 * Keeps the state of the emulated PC: the adapter's geometry and glyphs, and a flat memory array
 * holding the text page, the BIOS data and the keyboard ring. Construction checks the geometry,
 * loads the ROM font, then writes the BIOS data that later calls read back, so cursor and keys are
 * kept in emulated memory. Changes to the text page gather as one column range per row until
 * TakeScreenChanges hands them over and starts afresh. SetScreenSize keeps adapter, BIOS data and
 * change records in step.
 */
#include "platform/emulated/machine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/emulated/rom_font.h"

namespace emu {

Machine* detail::currentMachine = nullptr;

namespace {

void InitialiseCharacterGenerator(Adapter& adapter) {
  adapter.glyphs.fill(0);
  // Tells a GlyphTable that its characters are out of date; without the new count it would go on
  // answering for the old glyphs.
  ++adapter.generatorChanges;
  const uint8_t* rom = RomFont(adapter.charHeight);
  // With no ROM font of this height the slots stay zero, and GlyphCharacter goes by code page 437
  // instead of the glyphs.
  adapter.glyphsKnown = rom != nullptr;
  adapter.fontSet = FontSet::Rom;
  if (rom == nullptr) return;
  for (uint16_t code = 0; code < 256; ++code) {
    // The ROM packs glyphs charHeight bytes apart, the generator kGlyphSlotBytes apart: at height
    // 16, code 65 is read from ROM offset 1040.
    std::memcpy(&adapter.glyphs[code * kGlyphSlotBytes], rom + code * adapter.charHeight,
                adapter.charHeight);
  }
}

// Ends the process unless the whole page, two bytes a cell, fits the text memory. The lower bound
// of 1 also keeps the rows - 1 and columns - 1 used elsewhere from wrapping.
void CheckGeometry(uint16_t rows, uint16_t columns) {
  if (rows < 1 || rows > pc::kMostTextRows || columns < 1 || columns > pc::kMostTextColumns ||
      uint32_t{rows} * columns * 2 > pc::kTextMemoryBytes) {
    Fault("screen geometry outside what a text mode can address");
  }
}

// Writes memory without recording a change, so both callers follow it with MarkWholeScreen.
void BlankPage(Machine& machine) {
  const uint32_t base = LinearAddress(ActiveTextSegment(machine), 0);
  for (uint32_t cell = 0; cell < uint32_t{machine.adapter.rows} * machine.adapter.columns; ++cell) {
    machine.memory[base + cell * 2] = ' ';
    machine.memory[base + cell * 2 + 1] = 0x07;
  }
}

// The state a mode set leaves: blank screen in 07h, cursor at the top left,
// underline cursor, and the geometry in the BIOS data area.
void InitialiseBiosData(Machine& machine) {
  Adapter& adapter = machine.adapter;
  machine.memory[LinearAddress(pc::kBiosDataSegment, pc::bda::kVideoMode)] = adapter.mode;
  WriteBdaWord(machine, pc::bda::kColumns, adapter.columns);
  WriteBdaWord(machine, pc::bda::kPageSize,
               static_cast<uint16_t>(adapter.rows * adapter.columns * 2u));
  WriteBdaWord(machine, pc::bda::kPageOffset, 0);
  WriteBdaWord(machine, pc::bda::kCursorPositions, 0);
  const bool mono = adapter.mode == pc::kMonoTextMode;
  WriteBdaWord(machine, pc::bda::kCursorType, pc::CursorTypeOf(pc::CursorShape::Underline, mono));
  machine.memory[LinearAddress(pc::kBiosDataSegment, pc::bda::kActivePage)] = 0;
  WriteBdaWord(machine, pc::bda::kCrtcPort, mono ? 0x03B4 : 0x03D4);
  machine.memory[LinearAddress(pc::kBiosDataSegment, pc::bda::kRowsMinusOne)] =
      static_cast<uint8_t>(adapter.rows - 1);
  WriteBdaWord(machine, pc::bda::kCharHeight, adapter.charHeight);
  // Head equal to tail is the empty ring; both hold offsets in the BIOS data segment, not indexes.
  WriteBdaWord(machine, pc::bda::kKeyboardHead, pc::bda::kKeyboardBuffer);
  WriteBdaWord(machine, pc::bda::kKeyboardTail, pc::bda::kKeyboardBuffer);

  BlankPage(machine);
  MarkWholeScreen(machine);
}

}  // namespace

Machine::Machine(const AdapterConfig& config, Frontend& frontendIn)
    : memory(static_cast<uint8_t*>(std::calloc(kMemoryBytes, 1))), frontend(frontendIn) {
  if (memory == nullptr) Fault("no host memory for the address space");
  // Comes before the adapter is filled in, as BlankPage and the change records trust rows and
  // columns unchecked.
  CheckGeometry(config.rows, config.columns);
  adapter.mode = config.mode;
  adapter.rows = config.rows;
  adapter.columns = config.columns;
  adapter.charHeight = config.charHeight;
  adapter.fontServices = config.fontServices;
  InitialiseCharacterGenerator(adapter);
  InitialiseBiosData(*this);
}

// A run may end while the program still holds memory or files (a script that
// runs out of keys stops it mid-way); the machine takes them back.
Machine::~Machine() {
  for (auto& [block, size] : heapBlocks) std::free(block);
  for (pc::FarBlock* block : farBlocks) delete block;
  for (std::FILE* file : openFiles) std::fclose(file);
  // Another machine may have been made current meanwhile; that one stays.
  if (detail::currentMachine == this) detail::currentMachine = nullptr;
}

void SetCurrentMachine(Machine* machine) {
  detail::currentMachine = machine;
}

uint16_t ActiveTextSegment(const Machine& machine) {
  return machine.adapter.mode == pc::kMonoTextMode ? pc::kMonoTextSegment : pc::kColourTextSegment;
}

// The offset is cut to 16 bits, so it wraps within the segment. With 80 columns, row 1, column 2
// lies at offset (80 + 2) * 2 = 164.
uint32_t CellAddress(const Machine& machine, uint16_t row, uint16_t column) {
  const auto offset = static_cast<uint16_t>((row * machine.adapter.columns + column) * 2);
  return LinearAddress(ActiveTextSegment(machine), offset);
}

uint8_t CellCharacter(const Machine& machine, uint16_t row, uint16_t column) {
  return machine.memory[CellAddress(machine, row, column)];
}

uint8_t CellAttribute(const Machine& machine, uint16_t row, uint16_t column) {
  // The attribute follows its character; the mask keeps the index inside the memory array.
  return machine.memory[(CellAddress(machine, row, column) + 1) & (kMemoryBytes - 1)];
}

// Low byte first, as the PC stores words.
uint16_t ReadBdaWord(const Machine& machine, uint16_t offset) {
  const uint32_t at = LinearAddress(pc::kBiosDataSegment, offset);
  return static_cast<uint16_t>(machine.memory[at] | (machine.memory[at + 1] << 8));
}

void WriteBdaWord(Machine& machine, uint16_t offset, uint16_t value) {
  const uint32_t at = LinearAddress(pc::kBiosDataSegment, offset);
  machine.memory[at] = pc::LowByte(value);
  machine.memory[at + 1] = pc::HighByte(value);
}

// Widens the row's range to take in the new cells, so marking 3 to 5 and then 10 to 12 leaves 3 to
// 12. Rows and columns off the screen are ignored, and a range running past the right edge is cut
// there.
void MarkCells(Machine& machine, uint16_t row, uint16_t first, uint16_t last) {
  ScreenChanges& changes = machine.screenChanges;
  const uint16_t columns = machine.adapter.columns;
  if (row >= changes.rows.size() || first >= columns || first > last) return;
  if (last >= columns) last = static_cast<uint16_t>(columns - 1);
  ChangedColumns& changed = changes.rows[row];
  if (first < changed.first) changed.first = first;
  if (last > changed.last) changed.last = last;
  changes.any = true;
}

// Turns a store of bytes into marked cells; the parts outside the visible page are dropped. With
// 80 columns, 4 bytes at page offset 158 touch cells 79 and 80: the last of row 0 and the first of
// row 1.
void MarkStore(Machine& machine, uint32_t linear, uint32_t bytes) {
  const uint32_t base = LinearAddress(ActiveTextSegment(machine), 0);
  const uint32_t columns = machine.adapter.columns;
  const uint32_t visible = uint32_t{machine.adapter.rows} * columns * 2;
  if (bytes == 0 || linear >= base + visible || linear + bytes <= base) return;
  const uint32_t from = linear < base ? 0 : (linear - base) / 2;
  // The - 1 gives the last byte touched, so a store ending on a cell boundary does not mark the
  // next cell.
  const uint32_t to = (std::min(linear + bytes, base + visible) - base - 1) / 2;
  // One row a pass, since MarkCells takes a range within a single row.
  for (uint32_t cell = from; cell <= to;) {
    const uint32_t row = cell / columns;
    const uint32_t rowEnd = std::min(to, row * columns + columns - 1);
    MarkCells(machine, static_cast<uint16_t>(row), static_cast<uint16_t>(cell - row * columns),
              static_cast<uint16_t>(rowEnd - row * columns));
    cell = rowEnd + 1;
  }
}

// Also takes the page's address and size anew and gives `rows` one entry per screen row, the bound
// MarkCells checks against. It must therefore follow a change of geometry, not precede it.
void MarkWholeScreen(Machine& machine) {
  ScreenChanges& changes = machine.screenChanges;
  const Adapter& adapter = machine.adapter;
  changes.pageBase = LinearAddress(ActiveTextSegment(machine), 0);
  changes.rowBytes = uint32_t{adapter.columns} * 2;
  changes.pageBytes = changes.rowBytes * adapter.rows;
  changes.rows.assign(adapter.rows, ChangedColumns{0, static_cast<uint16_t>(adapter.columns - 1)});
  // Scrolls noted earlier mean nothing once every cell is to be drawn again.
  changes.scrolls.clear();
  changes.any = true;
  changes.wholeScreen = true;
}

void TakeScreenChanges(Machine& machine, ScreenChanges& into) {
  ScreenChanges& changes = machine.screenChanges;
  into.scrolls.assign(changes.scrolls.begin(), changes.scrolls.end());
  into.rows.assign(changes.rows.begin(), changes.rows.end());
  into.any = changes.any;
  into.wholeScreen = changes.wholeScreen;
  // MarkCells sets `any` whenever it widens a range, so without it the ranges need no reset.
  if (changes.any) changes.rows.assign(machine.adapter.rows, ChangedColumns{});
  changes.scrolls.clear();
  changes.any = false;
  changes.wholeScreen = false;
}

void SetScreenSize(Machine& machine, ScreenSize size) {
  CheckGeometry(size.rows, size.columns);
  Adapter& adapter = machine.adapter;
  adapter.rows = size.rows;
  adapter.columns = size.columns;
  WriteBdaWord(machine, pc::bda::kColumns, adapter.columns);
  WriteBdaWord(machine, pc::bda::kPageSize,
               static_cast<uint16_t>(adapter.rows * adapter.columns * 2u));
  machine.memory[LinearAddress(pc::kBiosDataSegment, pc::bda::kRowsMinusOne)] =
      static_cast<uint8_t>(adapter.rows - 1);
  // Brings a cursor beyond the new edges back to the last row or column: from row 49 to row 24
  // when 25 rows remain.
  const uint16_t row = std::min<uint16_t>(CursorRow(machine), adapter.rows - 1);
  const uint16_t column = std::min<uint16_t>(CursorColumn(machine), adapter.columns - 1);
  WriteBdaWord(machine, pc::bda::kCursorPositions,
               pc::MakeWord(static_cast<uint8_t>(row), static_cast<uint8_t>(column)));
  BlankPage(machine);
  MarkWholeScreen(machine);
}

uint16_t CursorRow(const Machine& machine) {
  return pc::HighByte(ReadBdaWord(machine, pc::bda::kCursorPositions));
}

uint16_t CursorColumn(const Machine& machine) {
  return pc::LowByte(ReadBdaWord(machine, pc::bda::kCursorPositions));
}

pc::CursorShape CursorShapeOf(const Machine& machine) {
  const uint16_t type = ReadBdaWord(machine, pc::bda::kCursorType);
  const uint8_t start = pc::HighByte(type);
  if ((start & 0x60) == 0x20) return pc::CursorShape::Hidden;
  return (start & 0x1F) == 0 ? pc::CursorShape::Block : pc::CursorShape::Underline;
}

// One slot always stays free, as a tail that caught up with the head would read as empty. The word
// has the scan code high and the character low: 1Eh and 61h make 1E61h.
bool PushKey(Machine& machine, KeyStroke key) {
  const uint16_t tail = ReadBdaWord(machine, pc::bda::kKeyboardTail);
  uint16_t next = static_cast<uint16_t>(tail + 2);
  if (next >= pc::bda::kKeyboardBufferEnd) next = pc::bda::kKeyboardBuffer;
  if (next == ReadBdaWord(machine, pc::bda::kKeyboardHead)) return false;  // full: the PC beeps
  WriteBdaWord(machine, tail, pc::MakeWord(key.scanCode, key.character));
  WriteBdaWord(machine, pc::bda::kKeyboardTail, next);
  return true;
}

// Takes the oldest key; on an empty ring it returns false and leaves `key` as it was.
bool PopKey(Machine& machine, KeyStroke& key) {
  const uint16_t head = ReadBdaWord(machine, pc::bda::kKeyboardHead);
  if (head == ReadBdaWord(machine, pc::bda::kKeyboardTail)) return false;
  const uint16_t word = ReadBdaWord(machine, head);
  key.character = pc::LowByte(word);
  key.scanCode = pc::HighByte(word);
  uint16_t next = static_cast<uint16_t>(head + 2);
  if (next >= pc::bda::kKeyboardBufferEnd) next = pc::bda::kKeyboardBuffer;
  WriteBdaWord(machine, pc::bda::kKeyboardHead, next);
  return true;
}

bool KeyBufferEmpty(const Machine& machine) {
  return ReadBdaWord(machine, pc::bda::kKeyboardHead) ==
         ReadBdaWord(machine, pc::bda::kKeyboardTail);
}

// Does not return, so callers go on without a check; abort runs no destructors.
void Fault(const char* what) {
  std::fputs("emulated PC: ", stderr);
  std::fputs(what, stderr);
  std::fputs("\n", stderr);
  std::abort();
}

}  // namespace emu
