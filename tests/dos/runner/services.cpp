#include "services.h"

#include <cstdint>
#include <cstring>

#include "hooks.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/far_memory.h"
#include "platform/pc_facts.h"
#include "results.h"

namespace runner {

namespace {

constexpr uint16_t kZeroFlag = 0x40;
constexpr uint16_t kCarryFlag = 0x01;
constexpr uint8_t kGreyKeyPrefix = 0xE0;
// Scan codes from F11's on exist only on the enhanced keyboard; the old
// int 16h functions drop them, as Ctrl+Del.
constexpr uint8_t kLastOldScanCode = pc::scan::kF11 - 1;
// As docview-sim: so many empty key tests in a row, or the same byte sent
// so many times to a printer that keeps refusing it with no answer or key
// left, mean that the program waits for a key.
constexpr uint16_t kIdlePollsBeforeWait = 10000;
constexpr uint16_t kRetriesBeforeWait = 10000;

struct Run {
  Script script;
  uint16_t nextItem = 0;
  uint16_t idlePolls = 0;
  uint16_t retries = 0;
  uint8_t lastByte = 0;
  uint8_t lastAnswer = 0;
  bool pauseOpen = false;
  uint32_t pauseMicroseconds = 0;
  uint16_t ports[16] = {};
  uint8_t portCount = 0;
  bool exhausted = false;
  bool breakTried = false;
};

Run run;
uint16_t indosSegment = 0;
uint16_t indosOffset = 0;

bool InDos() {
  return dos::FarPeekByte(indosSegment, indosOffset) != 0;
}

void EndPause() {
  if (!run.pauseOpen) return;
  WriteRecord('W', &run.pauseMicroseconds, 4);
  run.pauseOpen = false;
  run.pauseMicroseconds = 0;
}

// Some other service than a key test: the program is not idle.
void Busy() {
  EndPause();
  run.idlePolls = 0;
}

void WritePorts() {
  uint8_t record[1 + sizeof run.ports];
  record[0] = run.portCount;
  std::memcpy(record + 1, run.ports, run.portCount * 2u);
  WriteRecord('L', record, static_cast<uint16_t>(1 + run.portCount * 2));
}

// The program waits for a key the script does not have: the run ends here,
// and the program with it (DOS frees what it held and goes back to EXEC).
[[noreturn]] void Exhausted() {
  EndPause();
  WriteTicks();
  WriteRecord('K', nullptr, 0);
  WriteScreen('F');
  WritePorts();
  CloseResults();
  run.exhausted = true;
  dos::Exit(0);
}

bool DroppedByOldKeyboard(const Item& item) {
  return (item.character == 0 || item.character == kGreyKeyPrefix) &&
         item.scanCode > kLastOldScanCode;
}

// The next key of the script for an int 16h function, after the snaps in
// front of it; null when the script has none left.
const Item* NextKey(bool enhanced) {
  while (run.nextItem < run.script.itemCount) {
    const Item& item = run.script.items[run.nextItem];
    if (item.kind == ItemKind::Snap) {
      WriteScreen('S');
      ++run.nextItem;
      continue;
    }
    if (!enhanced && DroppedByOldKeyboard(item)) {
      ++run.nextItem;
      continue;
    }
    return &item;
  }
  return nullptr;
}

uint16_t Keystroke(const Item& item, bool enhanced) {
  uint8_t character = item.character;
  if (item.kind == ItemKind::GreyKey && enhanced && character == 0) character = kGreyKeyPrefix;
  return static_cast<uint16_t>((item.scanCode << 8) | character);
}

void SetAh(Frame* frame, uint8_t value) {
  frame->eax = (frame->eax & 0xFFFF00FFu) | (uint32_t{value} << 8);
}

// What DOS does on Ctrl-Break and on a disk error, done once while the
// program waits for its first key: int 23h, whose handler ends the program
// unless it was replaced, and int 24h, as for an unreadable sector.
void TryBreakAndCriticalError() {
  if ((run.script.flags & kBreakTest) == 0 || run.breakTried) return;
  run.breakTried = true;
  uint32_t ax = 0;
  asm volatile("int $0x23" : "+a"(ax) : : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
  ax = 0x0002;           // a disk error reading drive C:
  uint32_t di = 0x0002;  // drive not ready
  asm volatile("pushl %%ebp\n\tint $0x24\n\tpopl %%ebp"
               : "+a"(ax), "+D"(di)
               :
               : "ebx", "ecx", "edx", "esi", "memory", "cc");
  const auto answer = static_cast<uint8_t>(ax);
  WriteRecord('B', &answer, 1);
}

// Opening a file named ZEPSUTY.TXT (any case, any folder) meets a disk
// error: int 24h is raised as DOS raises it for an unreadable sector, and
// when it answers Fail the open fails with 53h, "fail on int 24h".
bool NamesBrokenFile(uint16_t segment, uint16_t offset) {
  static const char kBroken[] = "ZEPSUTY.TXT";
  uint16_t nameAt = offset;
  uint16_t at = offset;
  for (; dos::FarPeekByte(segment, at) != 0; ++at) {
    const uint8_t c = dos::FarPeekByte(segment, at);
    if (c == '\\' || c == ':') nameAt = static_cast<uint16_t>(at + 1);
  }
  for (size_t i = 0; i < sizeof kBroken; ++i) {
    auto c = dos::FarPeekByte(segment, static_cast<uint16_t>(nameAt + i));
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    if (c != static_cast<uint8_t>(kBroken[i])) return false;
  }
  return true;
}

bool Dos(Frame* frame, uint8_t function) {
  if (function != 0x3D || !NamesBrokenFile(frame->ds, static_cast<uint16_t>(frame->edx))) {
    return true;
  }
  uint32_t ax = 0x0002;  // a read of drive C:
  uint32_t di = 0x000C;  // general failure
  asm volatile("pushl %%ebp\n\tint $0x24\n\tpopl %%ebp"
               : "+a"(ax), "+D"(di)
               :
               : "ebx", "ecx", "edx", "esi", "memory", "cc");
  const auto answer = static_cast<uint8_t>(ax);
  WriteRecord('B', &answer, 1);
  frame->eax = (frame->eax & 0xFFFF0000u) | 0x0053;
  SetCallerFlag(kCarryFlag, true);
  return false;
}

bool Keyboard(Frame* frame, uint8_t function) {
  const bool enhanced = function >= 0x10;
  EndPause();
  TryBreakAndCriticalError();
  if (function == 0x00 || function == 0x10) {
    run.idlePolls = 0;
    const Item* key = NextKey(enhanced);
    if (key == nullptr) Exhausted();
    frame->eax = (frame->eax & 0xFFFF0000u) | Keystroke(*key, enhanced);
    ++run.nextItem;
    return false;
  }
  const Item* key = NextKey(enhanced);
  if (key != nullptr) {
    run.idlePolls = 0;
    frame->eax = (frame->eax & 0xFFFF0000u) | Keystroke(*key, enhanced);
    SetCallerFlag(kZeroFlag, false);
    return false;
  }
  if (++run.idlePolls >= kIdlePollsBeforeWait) Exhausted();
  SetCallerFlag(kZeroFlag, true);
  return false;
}

void NotePort(uint16_t port) {
  for (uint8_t i = 0; i < run.portCount; ++i) {
    if (run.ports[i] == port) return;
  }
  if (run.portCount < 16) run.ports[run.portCount++] = port;
}

void NoteRetry(uint8_t byte, uint8_t answer) {
  const bool retried = (answer & pc::printer::kOutOfPaper) != 0 || answer == 0;
  run.retries = retried && byte == run.lastByte && answer == run.lastAnswer
                    ? static_cast<uint16_t>(run.retries + 1)
                    : 0;
  run.lastByte = byte;
  run.lastAnswer = answer;
  if (run.retries >= kRetriesBeforeWait && run.script.writes.AtLast() &&
      run.nextItem >= run.script.itemCount) {
    Exhausted();
  }
}

bool Printer(Frame* frame, uint8_t function) {
  Busy();
  const auto port = static_cast<uint16_t>(frame->edx);
  const auto byte = static_cast<uint8_t>(frame->eax);
  switch (function) {
    case 0x00: {
      NotePort(port);
      WritePrinterByte(byte);
      const uint8_t answer = run.script.writes.Take();
      NoteRetry(byte, answer);
      SetAh(frame, answer);
      return false;
    }
    case 0x01:
    case 0x02:
      NotePort(port);
      SetAh(frame, run.script.status.Take());
      return false;
    default:
      return true;
  }
}

bool Wait(Frame* frame) {
  run.idlePolls = 0;
  if ((run.script.flags & kNoWaitService) != 0) {
    SetAh(frame, 0x86);
    SetCallerFlag(kCarryFlag, true);
    return false;
  }
  if (!run.pauseOpen) {
    WriteScreen('P');
    run.pauseOpen = true;
  }
  run.pauseMicroseconds += ((frame->ecx & 0xFFFF) << 16) | (frame->edx & 0xFFFF);
  SetCallerFlag(kCarryFlag, false);
  return false;
}

}  // namespace

void FindInDosFlag() {
  uint32_t bx = 0;
  uint32_t es = 0;
  asm volatile(
      "pushw %%es\n\t"
      "int $0x21\n\t"
      "movw %%es, %w1\n\t"
      "popw %%es"
      : "=b"(bx), "=r"(es)
      : "a"(0x3400u)
      : "memory", "cc");
  indosSegment = static_cast<uint16_t>(es);
  indosOffset = static_cast<uint16_t>(bx);
}

Script& NewRun() {
  run = Run{};
  return run.script;
}

bool RunExhausted() {
  return run.exhausted;
}

void FinishRun(const uint8_t exit[2]) {
  EndPause();
  WriteTicks();
  WriteRecord('X', exit, 2);
  WriteScreen('F');
  WritePorts();
  CloseResults();
}

}  // namespace runner

// Defined for hooks.cpp: true sends the call on to the old vector.
[[gnu::used, gnu::regparm(0)]] bool RunnerInterrupt(uint32_t vector, runner::Frame* frame) {
  using namespace runner;
  const auto function = static_cast<uint8_t>(frame->eax >> 8);
  if (InDos()) return true;
  switch (vector) {
    case 0x16:
      if (function == 0x00 || function == 0x01 || function == 0x10 || function == 0x11) {
        return Keyboard(frame, function);
      }
      return true;
    case 0x17:
      return Printer(frame, function);
    case 0x15:
      if (function == 0x86) return Wait(frame);
      return true;
    case 0x21:
      return Dos(frame, function);
    default:
      return true;
  }
}
