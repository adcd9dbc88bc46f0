// The console library in the manner of the classic DOS compilers' conio:
// direct video output at the BIOS cursor, keys from the BIOS keyboard buffer
// with one key of push-back, and a millisecond pause. Its own BIOS calls are
// internal and not logged as the program's.
#include "platform/console_library.h"
#include "platform/emulated/machine.h"
#include "platform/pc.h"

namespace pc {

namespace {

// AH, the high byte of the first value, picks the video function: 01h sets the cursor's shape from
// CX, 02h its position from DH (row) and DL (column). Whatever comes back in the registers is
// dropped.
void Bios(emu::Machine& machine, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  Registers regs;
  regs.ax = ax;
  regs.bx = bx;
  regs.cx = cx;
  regs.dx = dx;
  emu::VideoBios(machine, regs);
}

void SetCursor(emu::Machine& machine, uint16_t row, uint16_t column) {
  Bios(machine, 0x0200, 0x0000, 0,
       MakeWord(static_cast<uint8_t>(row), static_cast<uint8_t>(column)));
}

void WriteCell(emu::Machine& machine, uint16_t row, uint16_t column, uint8_t character) {
  const uint32_t at = emu::CellAddress(machine, row, column);
  // A text cell is two bytes, the character and then its attribute, so the store marked below is
  // two bytes long.
  machine.memory[at] = character;
  machine.memory[at + 1] = machine.console.attribute;
  // By address: a cursor set past the row's end writes into the next row.
  emu::MarkStore(machine, at, 2);
}

// Takes the next keystroke into the BIOS buffer from the front end.
bool FetchKey(emu::Machine& machine, bool wait) {
  // A key already buffered is enough; the front end is not asked, and the order of keys is kept.
  if (!emu::KeyBufferEmpty(machine)) return true;
  emu::KeyStroke key;
  if (!machine.frontend.NextKey(key, wait)) return false;
  emu::PushKey(machine, key);
  return true;
}

}  // namespace

void SetCursorShape(CursorShape shape) {
  emu::Machine& machine = emu::CurrentMachine();
  // Each public function here makes this call before its own work, except KeyPressed, which does
  // the counting of idle polls.
  emu::EndIdlePolling(machine);
  Bios(machine, 0x0100, 0, CursorTypeOf(shape, machine.adapter.mode == pc::kMonoTextMode), 0);
}

uint8_t TextAttribute() {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  return machine.console.attribute;
}

void SetTextAttribute(uint8_t attribute) {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  machine.console.attribute = attribute;
}

void SetTextBackground(uint8_t colour) {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  machine.console.attribute = WithBackground(machine.console.attribute, colour);
}

void SetTextColour(uint8_t colour) {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  machine.console.attribute = WithColour(machine.console.attribute, colour);
}

void GotoXY(int16_t column, int16_t row) {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  // Positions count from 1, the BIOS from 0: (1, 1) becomes row 0, column 0. The check has to come
  // before the casts, as a column of 0 would turn into 65535.
  if (!OnConsoleScreen(column, row, machine.adapter.columns, machine.adapter.rows)) return;
  SetCursor(machine, static_cast<uint16_t>(row - 1), static_cast<uint16_t>(column - 1));
}

void PutString(const char* text) {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  const uint16_t rows = machine.adapter.rows;
  const uint16_t columns = machine.adapter.columns;
  uint16_t row = emu::CursorRow(machine);
  uint16_t column = emu::CursorColumn(machine);
  pc::WriteConsoleText(
      text, rows, columns, row, column,
      [&](uint16_t at, uint16_t to, uint8_t character) { WriteCell(machine, at, to, character); },
      [&] {
        emu::ScrollWindow(machine, true, 1, machine.console.attribute, 0, 0,
                          static_cast<uint16_t>(rows - 1), static_cast<uint16_t>(columns - 1));
      });
  // The BIOS cursor is moved once, after the whole text, and not for each character.
  SetCursor(machine, row, column);
}

uint8_t ReadKey() {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  emu::Console& console = machine.console;
  uint8_t held = 0;
  if (pc::TakeHeldKey(console, held)) return held;
  if (emu::KeyBufferEmpty(machine)) {
    // Shown before the wait, or the user would be asked for a key with the latest output still
    // unseen.
    machine.frontend.Present();
    FetchKey(machine, true);
  }
  emu::KeyStroke key;
  if (!emu::PopKey(machine, key)) emu::Fault("the front end gave no key to a waiting read");
  // A key without a character takes two reads: F1 gives 0 now, and its scan code 3Bh is held for
  // the next call.
  if (key.character == 0) console.pendingScan = key.scanCode;
  return key.character;
}

bool KeyPressed() {
  emu::Machine& machine = emu::CurrentMachine();
  emu::Console& console = machine.console;
  // Negative means empty in both fields, since 0 is a valid key value.
  if (console.ungotKey >= 0 || console.pendingScan >= 0) return true;
  if (!emu::KeyBufferEmpty(machine)) return true;
  if (console.idlePolls == 0) machine.frontend.Present();
  // The first poll of a run shows the screen; later ones only count. Once the count reaches the
  // bound, the front end may wait for a key, which keeps a polling loop from spinning, and it may
  // do so at each further poll until a key arrives.
  const bool wait = ++console.idlePolls >= emu::kIdlePollsBeforeWait;
  if (FetchKey(machine, wait)) {
    console.idlePolls = 0;
    return true;
  }
  return false;
}

// True means a key is ready, and it stays in the buffer for ReadKey; false means the screen has
// taken a new size and the caller should draw again.
bool AwaitKeyOrNewSize() {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  const emu::Console& console = machine.console;
  if (console.ungotKey >= 0 || console.pendingScan >= 0 || !emu::KeyBufferEmpty(machine)) {
    return true;
  }
  emu::ScreenSize size;
  emu::KeyStroke key;
  for (bool shown = false;; shown = true) {
    // Asked before showing anything, and again whenever the wait below ends without a key, so a
    // resize is taken up at once. The screen is presented at most once per call.
    if (machine.frontend.NewScreenSize(size)) {
      emu::SetScreenSize(machine, size);
      return false;
    }
    if (!shown) machine.frontend.Present();
    if (machine.frontend.NextKeyUnlessResized(key)) {
      emu::PushKey(machine, key);
      return true;
    }
  }
}

void UngetKey(uint8_t key) {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  // There is one place for a returned key: a second call before a read replaces the first key.
  machine.console.ungotKey = key;
}

void Delay(uint16_t milliseconds) {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  // What was drawn so far must be visible while the pause lasts.
  machine.frontend.Present();
  machine.frontend.Pause(milliseconds);
}

}  // namespace pc
