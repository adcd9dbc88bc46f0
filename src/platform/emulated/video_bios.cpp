// Interrupt 10h as a VGA BIOS answers it, for the functions the viewer and
// its console library use.
#include <cstring>

#include "platform/emulated/font_catalogue.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/rom_font.h"

namespace emu {

namespace {

using pc::HighByte;
using pc::LowByte;
using pc::MakeWord;

// Function 11h, subfunctions 00h and 10h: glyphs into block 0 of the
// character generator. 10h also reprograms the rows for the new height.
void LoadUserFont(Machine& machine, const pc::Registers& regs, bool reprogram) {
  Adapter& adapter = machine.adapter;
  const uint8_t height = HighByte(regs.bx);
  const uint8_t block = LowByte(regs.bx);
  if (block != 0 || height == 0 || height > kGlyphSlotBytes || regs.esBp == nullptr) return;
  const uint32_t count = regs.cx;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t code = regs.dx + i;
    if (code > 255) break;
    uint8_t* slot = &adapter.glyphs[code * kGlyphSlotBytes];
    std::memset(slot, 0, kGlyphSlotBytes);
    std::memcpy(slot, regs.esBp + i * height, height);
  }
  if (reprogram && height != adapter.charHeight) {
    const uint32_t scanLines = uint32_t{adapter.rows} * adapter.charHeight;
    uint32_t rows = scanLines / height;
    if (rows < 1) rows = 1;
    if (rows > pc::kMostTextRows) rows = pc::kMostTextRows;
    while (rows * adapter.columns * 2 > pc::kTextMemoryBytes) --rows;
    adapter.rows = static_cast<uint16_t>(rows);
    adapter.charHeight = height;
    machine.memory[LinearAddress(pc::kBiosDataSegment, pc::bda::kRowsMinusOne)] =
        static_cast<uint8_t>(rows - 1);
    WriteBdaWord(machine, pc::bda::kCharHeight, height);
  }
  adapter.glyphsKnown = true;
  adapter.fontSet = IdentifyFontSet(adapter);
  ++adapter.generatorChanges;
  MarkWholeScreen(machine);
}

// Scrolls kept between two looks at the most; past that the whole screen is
// looked at again, which the next look can afford.
constexpr size_t kMostScrolls = 16;

// A scroll of whole rows is told: the marks move with their rows, and only
// the rows that come in are marked. Any other window is marked whole.
void NoteScroll(Machine& machine, const RowScroll& scroll, uint16_t left, uint16_t right) {
  ScreenChanges& changes = machine.screenChanges;
  const int height = scroll.bottom - scroll.top + 1;
  const bool wholeRows = left == 0 && right == machine.adapter.columns - 1;
  if (!wholeRows || scroll.lines >= height || changes.rows.size() < machine.adapter.rows) {
    for (uint16_t row = scroll.top; row <= scroll.bottom; ++row) {
      MarkCells(machine, row, left, right);
    }
    return;
  }
  if (changes.scrolls.size() >= kMostScrolls) {
    MarkWholeScreen(machine);
    return;
  }
  changes.scrolls.push_back(scroll);
  MoveRows(changes.rows.data(), 1, scroll);
  const uint16_t firstIn =
      scroll.up ? static_cast<uint16_t>(scroll.bottom - scroll.lines + 1) : scroll.top;
  for (uint16_t i = 0; i < scroll.lines; ++i) {
    changes.rows[firstIn + i] = ChangedColumns{};
    MarkCells(machine, static_cast<uint16_t>(firstIn + i), left, right);
  }
  changes.any = true;
}

}  // namespace

void ScrollWindow(Machine& machine, bool up, uint8_t lines, uint8_t attribute, uint16_t top,
                  uint16_t left, uint16_t bottom, uint16_t right) {
  const Adapter& adapter = machine.adapter;
  if (bottom >= adapter.rows) bottom = static_cast<uint16_t>(adapter.rows - 1);
  if (right >= adapter.columns) right = static_cast<uint16_t>(adapter.columns - 1);
  if (top > bottom || left > right) return;
  const uint16_t height = static_cast<uint16_t>(bottom - top + 1);
  if (lines == 0 || lines >= height) lines = static_cast<uint8_t>(height > 255 ? 255 : height);
  // A row of the window is one run of cells in memory, so rows move whole.
  const size_t rowBytes = size_t{2} * (right - left + 1);
  for (uint16_t i = 0; i < height; ++i) {
    const uint16_t row = up ? static_cast<uint16_t>(top + i) : static_cast<uint16_t>(bottom - i);
    uint8_t* to = &machine.memory[CellAddress(machine, row, left)];
    if (i + lines < height) {
      const uint16_t from =
          up ? static_cast<uint16_t>(row + lines) : static_cast<uint16_t>(row - lines);
      std::memmove(to, &machine.memory[CellAddress(machine, from, left)], rowBytes);
    } else {
      for (size_t at = 0; at < rowBytes; at += 2) {
        to[at] = ' ';
        to[at + 1] = attribute;
      }
    }
  }
  NoteScroll(machine, {top, bottom, lines, up}, left, right);
}

namespace {

void SetCursorPosition(Machine& machine, const pc::Registers& regs) {
  const uint8_t page = HighByte(regs.bx);
  if (page < 8) {
    WriteBdaWord(machine, static_cast<uint16_t>(pc::bda::kCursorPositions + page * 2), regs.dx);
  }
}

void ReadCursor(const Machine& machine, pc::Registers& regs) {
  const uint8_t page = HighByte(regs.bx) & 7;
  regs.dx = ReadBdaWord(machine, static_cast<uint16_t>(pc::bda::kCursorPositions + page * 2));
  regs.cx = ReadBdaWord(machine, pc::bda::kCursorType);
}

void CurrentMode(const Machine& machine, pc::Registers& regs) {
  regs.ax = MakeWord(static_cast<uint8_t>(machine.adapter.columns), machine.adapter.mode);
  regs.bx = MakeWord(machine.memory[LinearAddress(pc::kBiosDataSegment, pc::bda::kActivePage)],
                     LowByte(regs.bx));
}

// Function 11h; a CGA or MDA BIOS leaves the registers alone.
void CharacterGenerator(Machine& machine, pc::Registers& regs) {
  const Adapter& adapter = machine.adapter;
  if (!adapter.fontServices) return;
  switch (LowByte(regs.ax)) {
    case 0x00:  // load user font
      LoadUserFont(machine, regs, false);
      break;
    case 0x10:  // load user font and reprogram the display
      LoadUserFont(machine, regs, true);
      break;
    case 0x30:  // font information
      regs.cx = adapter.charHeight;
      regs.dx = MakeWord(HighByte(regs.dx), static_cast<uint8_t>(adapter.rows - 1));
      regs.esBp = RomFont(adapter.charHeight);
      break;
    default:
      break;
  }
}

}  // namespace

void VideoBios(Machine& machine, pc::Registers& regs) {
  switch (HighByte(regs.ax)) {
    case 0x01:  // set cursor type
      WriteBdaWord(machine, pc::bda::kCursorType, regs.cx);
      break;
    case 0x02:  // set cursor position
      SetCursorPosition(machine, regs);
      break;
    case 0x03:  // read cursor position and type
      ReadCursor(machine, regs);
      break;
    case 0x06:  // scroll window up
    case 0x07:  // scroll window down
      ScrollWindow(machine, HighByte(regs.ax) == 0x06, LowByte(regs.ax), HighByte(regs.bx),
                   HighByte(regs.cx), LowByte(regs.cx), HighByte(regs.dx), LowByte(regs.dx));
      break;
    case 0x0F:  // current video mode
      CurrentMode(machine, regs);
      break;
    case 0x11:  // character generator
      CharacterGenerator(machine, regs);
      break;
    default:
      break;
  }
}

}  // namespace emu
