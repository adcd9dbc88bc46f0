// DOSRUN: runs a program under a key script, as docview-sim runs docview on
// the emulated PC. int 16h hands out the script's keys as the program asks
// for them and takes each snap at the next keyboard request; int 17h
// answers from the script's lists and writes the bytes sent to NAME.PRN;
// int 15h AH=86h returns at once, each pause noted with the screen as it
// stood. A run ends when the program ends or waits for a key the script no
// longer has (the runner then ends the program itself).
//
//   DOSRUN NAME...   runs NAME.SCR, writes NAME.RES, NAME.PRN and NAME.OUT
//                    (the program's standard output), for each NAME
#include <cstdint>
#include <cstring>

#include "hooks.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/far_memory.h"
#include "platform/pc_facts.h"
#include "results.h"
#include "script.h"

extern "C" [[noreturn]] void DosMain();

namespace runner {

namespace {

using pc::kBiosDataSegment;
namespace bda = pc::bda;
constexpr uint8_t kEnhancedKeyboard = 0x10;  // in bda::kKeyboardFlags3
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
  run.pauseMicroseconds +=
      (static_cast<uint32_t>(frame->ecx & 0xFFFF) << 16) | (frame->edx & 0xFFFF);
  SetCallerFlag(kCarryFlag, false);
  return false;
}

// A mode set as a PC leaves it after start: blank in 07h, cursor top left,
// the ROM font; then the rows, the keyboard and the start attribute asked.
void PrepareMachine(const Script& script) {
  uint32_t ax = dos::FarPeekByte(kBiosDataSegment, bda::kVideoMode);
  uint32_t bx = 0;
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
               : "+a"(ax), "+b"(bx)
               :
               : "ecx", "edx", "esi", "edi", "memory", "cc");
  if ((script.flags & kFiftyRows) != 0) {
    ax = 0x1112;
    bx = 0;
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                 : "+a"(ax), "+b"(bx)
                 :
                 : "ecx", "edx", "esi", "edi", "memory", "cc");
  }
  if ((script.flags & kWideMode) != 0) {
    ax = 0x0055;  // the S3's 132 x 25 text mode
    bx = 0;
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                 : "+a"(ax), "+b"(bx)
                 :
                 : "ecx", "edx", "esi", "edi", "memory", "cc");
  }
  const uint8_t flags3 = dos::FarPeekByte(kBiosDataSegment, bda::kKeyboardFlags3);
  const bool old = (script.flags & kOldKeyboard) != 0;
  dos::FarPokeByte(
      kBiosDataSegment, bda::kKeyboardFlags3,
      static_cast<uint8_t>(old ? flags3 & ~kEnhancedKeyboard : flags3 | kEnhancedKeyboard));
  const uint16_t segment = dos::FarPeekByte(kBiosDataSegment, bda::kVideoMode) == pc::kMonoTextMode
                               ? pc::kMonoTextSegment
                               : pc::kColourTextSegment;
  dos::FarPokeByte(segment, 1, script.startAttribute);
  NoteAdapter();
}

// NAME plus an extension, into `path`.
void NameWith(char* path, const char* name, const char* extension) {
  while (*name != '\0') *path++ = *name++;
  while (*extension != '\0') *path++ = *extension++;
  *path = '\0';
}

bool RedirectOutput(const char* path, uint16_t& saved, uint16_t& file) {
  dos::DosCall call;
  call.ax = 0x3C00;
  call.dx = dos::Offset(path);
  if (!dos::CallDos(call)) return false;
  file = static_cast<uint16_t>(call.ax);
  call = {};
  call.ax = 0x4500;  // a copy of handle 1, to put back afterwards
  call.bx = 1;
  if (!dos::CallDos(call)) return false;
  saved = static_cast<uint16_t>(call.ax);
  call = {};
  call.ax = 0x4600;  // handle 1 := the file
  call.bx = file;
  call.cx = 1;
  return dos::CallDos(call);
}

void RestoreOutput(uint16_t saved, uint16_t file) {
  dos::DosCall call;
  call.ax = 0x4600;
  call.bx = saved;
  call.cx = 1;
  dos::CallDos(call);
  dos::Close(saved);
  dos::Close(file);
}

void ExitCode(uint8_t record[2]) {
  dos::DosCall call;
  call.ax = 0x4D00;
  dos::CallDos(call);
  record[0] = static_cast<uint8_t>(call.ax & 0xFF);
  record[1] = static_cast<uint8_t>((call.ax >> 8) & 0xFF);
}

// Takes all free memory but `paragraphs` for the runner, so that the
// program runs in no more than that; 0 when nothing was taken.
uint16_t LimitMemory(uint16_t paragraphs) {
  if (paragraphs == 0) return 0;
  dos::DosCall call;
  call.ax = 0x4800;
  call.bx = 0xFFFF;  // more than there is: DOS answers with the largest block
  dos::CallDos(call);
  const auto largest = static_cast<uint16_t>(call.bx);
  if (largest <= paragraphs) return 0;
  uint16_t segment = 0;
  if (!dos::AllocateParagraphs(static_cast<uint16_t>(largest - paragraphs - 1), segment)) return 0;
  return segment;
}

bool RunScenario(const char* name) {
  char path[24];
  char printerPath[24];
  char outputPath[24];
  if (std::strlen(name) > 8) return false;
  run = Run{};
  NameWith(path, name, ".SCR");
  if (!LoadScript(path, run.script)) return false;
  NameWith(path, name, ".RES");
  NameWith(printerPath, name, ".PRN");
  NameWith(outputPath, name, ".OUT");
  if (!OpenResults(path, printerPath)) return false;
  PrepareMachine(run.script);
  uint16_t saved = 0;
  uint16_t file = 0;
  if (!RedirectOutput(outputPath, saved, file)) return false;
  const uint16_t taken = LimitMemory(run.script.memoryParagraphs);
  WriteTicks();
  InstallHooks();
  const bool started = Execute(run.script.program, run.script.commandTail);
  RemoveHooks();
  if (taken != 0) dos::FreeParagraphs(taken);
  ClearBusy();
  RestoreOutput(saved, file);
  if (!started || run.exhausted) return started;
  EndPause();
  uint8_t exit[2];
  ExitCode(exit);
  WriteTicks();
  WriteRecord('X', exit, 2);
  WriteScreen('F');
  WritePorts();
  CloseResults();
  return true;
}

}  // namespace

}  // namespace runner

// Defined for hooks.cpp: true sends the call on to the old vector.
bool RunnerInterrupt(uint32_t vector, runner::Frame* frame) {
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
    default:
      return true;
  }
}

void DosMain() {
  const char* failed = "DOSRUN: scenario failed to run\r\n";
  runner::FindInDosFlag();
  // The command tail: names separated by blanks.
  char tail[128];
  const uint8_t length = dos::FarPeekByte(dos::dos_psp_segment, 0x80);
  for (uint8_t i = 0; i < length && i < 127; ++i) {
    tail[i] =
        static_cast<char>(dos::FarPeekByte(dos::dos_psp_segment, static_cast<uint16_t>(0x81 + i)));
  }
  tail[length < 127 ? length : 127] = '\0';
  uint8_t status = 0;
  char* p = tail;
  while (*p != '\0') {
    while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
    if (*p == '\0') break;
    char* name = p;
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\r') ++p;
    if (*p != '\0') *p++ = '\0';
    if (!runner::RunScenario(name)) {
      dos::Write(1, failed, static_cast<uint16_t>(std::strlen(failed)));
      status = 1;
    }
  }
  dos::Exit(status);
}
