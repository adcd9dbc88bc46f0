// The console library on the real BIOS, in the manner of the classic DOS
// compilers' console units: direct video output at the BIOS cursor, keys
// through int 16h with one key of push-back, and pauses through int 15h.
#include "platform/dos/console.h"

#include "platform/console_library.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/far_memory.h"
#include "platform/pc.h"
#include "platform/pc_facts.h"

namespace pc {

namespace {

constexpr uint8_t kEnhancedKeyboard = 0x10;  // in bda::kKeyboardFlags3
constexpr uint8_t kGreyKeyPrefix = 0xE0;
constexpr uint16_t kLongestWaitStepMs = 50;

struct Console : ConsoleRecord {
  uint16_t rows = 25;
  bool enhancedKeyboard = false;
  bool waitService = true;  // int 15h AH=86h answers
};

Console console;

// int 10h for the console's own calls, through the same gate as the core's.
void VideoBios(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, Registers& regs) {
  regs.ax = ax;
  regs.bx = bx;
  regs.cx = cx;
  regs.dx = dx;
  CallInterrupt(kVideoInterrupt, regs);
}

void VideoBios(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  Registers regs;
  VideoBios(ax, bx, cx, dx, regs);
}

uint8_t ModeNow() {
  return PeekByte(kBiosDataSegment, bda::kVideoMode);
}

uint16_t Columns() {
  return PeekByte(kBiosDataSegment, bda::kColumns);
}

uint16_t TextSegment() {
  return ModeNow() == kMonoTextMode ? kMonoTextSegment : kColourTextSegment;
}

void SetCursor(uint16_t row, uint16_t column) {
  VideoBios(0x0200, 0, 0, MakeWord(static_cast<uint8_t>(row), static_cast<uint8_t>(column)));
}

void ScrollUpOneRow() {
  VideoBios(0x0601, MakeWord(console.attribute, 0), 0,
            MakeWord(static_cast<uint8_t>(console.rows - 1), static_cast<uint8_t>(Columns() - 1)));
}

// int 16h: AH in, AX out; `ready` reports a clear zero flag (a key waiting).
uint16_t KeyboardBios(uint8_t function, bool& ready) {
  uint32_t ax = uint32_t{function} << 8;
  bool empty = false;
  asm volatile("int $0x16" : "+a"(ax), "=@ccz"(empty) : : "memory");
  ready = !empty;
  return static_cast<uint16_t>(ax);
}

// A keystroke as the classic compilers give it: a grey key's E0h (from the
// enhanced functions) counts as the 00h of an extended key.
uint8_t CharacterOf(uint16_t keystroke) {
  const uint8_t character = LowByte(keystroke);
  if (character == kGreyKeyPrefix && HighByte(keystroke) != 0) return 0;
  return character;
}

// int 15h AH=86h: waits `microseconds` (below 10000h, so CX stays 0: DOSBox's
// handler also copies CX*2 bytes of memory). False if the BIOS has no wait.
bool BiosWait(uint16_t microseconds) {
  uint32_t ax = 0x8600;
  bool failed = false;
  asm volatile("int $0x15"
               : "+a"(ax), "=@ccc"(failed)
               : "c"(0u), "d"(uint32_t{microseconds})
               : "memory");
  return !failed;
}

uint16_t Ticks() {
  return dos::FarPeekWord(kBiosDataSegment, bda::kTimerTicks);
}

// The timer ticks at 18.2 Hz; a wait never ends early but by up to a tick
// late. The word's wrap is harmless; the reset at midnight ends a wait early.
void WaitTicks(uint16_t milliseconds) {
  const uint32_t ticks = (uint32_t{milliseconds} * 182u + 9999u) / 10000u;
  const uint16_t start = Ticks();
  while (static_cast<uint16_t>(Ticks() - start) < ticks) {
  }
}

}  // namespace

void SetCursorShape(CursorShape shape) {
  VideoBios(0x0100, 0, CursorTypeOf(shape, ModeNow() == kMonoTextMode), 0);
}

uint8_t TextAttribute() {
  return console.attribute;
}

void SetTextAttribute(uint8_t attribute) {
  console.attribute = attribute;
}

void SetTextBackground(uint8_t colour) {
  console.attribute = WithBackground(console.attribute, colour);
}

void SetTextColour(uint8_t colour) {
  console.attribute = WithColour(console.attribute, colour);
}

void GotoXY(int16_t column, int16_t row) {
  if (!OnConsoleScreen(column, row, Columns(), console.rows)) return;
  SetCursor(static_cast<uint16_t>(row - 1), static_cast<uint16_t>(column - 1));
}

void PutString(const char* text) {
  const uint16_t columns = Columns();
  const uint16_t segment = TextSegment();
  const uint16_t cursor = dos::FarPeekWord(kBiosDataSegment, bda::kCursorPositions);
  uint16_t row = HighByte(cursor);
  uint16_t column = LowByte(cursor);
  pc::WriteConsoleText(
      text, console.rows, columns, row, column,
      [&](uint16_t at, uint16_t to, uint8_t character) {
        PokeWord(segment, static_cast<uint16_t>((at * columns + to) * 2),
                 MakeWord(console.attribute, character));
      },
      [] { ScrollUpOneRow(); });
  SetCursor(row, column);
}

uint8_t ReadKey() {
  uint8_t held = 0;
  if (pc::TakeHeldKey(console, held)) return held;
  bool ready = false;
  const uint16_t keystroke = KeyboardBios(console.enhancedKeyboard ? 0x10 : 0x00, ready);
  const uint8_t character = CharacterOf(keystroke);
  if (character == 0) console.pendingScan = HighByte(keystroke);
  return character;
}

bool KeyPressed() {
  if (console.ungotKey >= 0 || console.pendingScan >= 0) return true;
  bool ready = false;
  KeyboardBios(console.enhancedKeyboard ? 0x11 : 0x01, ready);
  return ready;
}

void UngetKey(uint8_t key) {
  console.ungotKey = key;
}

bool AwaitKeyOrNewSize() {
  return true;
}

void Delay(uint16_t milliseconds) {
  while (milliseconds > 0 && console.waitService) {
    const uint16_t step = milliseconds < kLongestWaitStepMs ? milliseconds : kLongestWaitStepMs;
    if (!BiosWait(static_cast<uint16_t>(step * 1000u))) {
      console.waitService = false;  // the BIOS has no wait: count ticks from now on
      break;
    }
    milliseconds = static_cast<uint16_t>(milliseconds - step);
  }
  if (milliseconds > 0) WaitTicks(milliseconds);
}

}  // namespace pc

namespace dos {

void StartConsole() {
  // The start attribute is that of the cell under the cursor (function 08h),
  // as the classic console libraries take it.
  pc::Registers regs;
  pc::VideoBios(0x0800, 0, 0, 0, regs);
  pc::console.attribute = pc::HighByte(regs.ax);
  // Only an EGA or later answers function 12h BL=10h and keeps the number of
  // rows in the BIOS data area; the others always have 25.
  pc::VideoBios(0x1200, 0x0010, 0, 0, regs);
  if (pc::LowByte(regs.bx) != 0x10) {
    pc::console.rows =
        static_cast<uint16_t>(pc::PeekByte(pc::kBiosDataSegment, pc::bda::kRowsMinusOne) + 1);
  }
  pc::console.enhancedKeyboard =
      (pc::PeekByte(pc::kBiosDataSegment, pc::bda::kKeyboardFlags3) & pc::kEnhancedKeyboard) != 0;
}

}  // namespace dos
