// DOSRUN: runs a program under a key script, as docview-sim runs docview on
// the emulated PC (services.h): the machine set up as the script says, the
// program started with its standard output in a file and the hooks in
// place, and what happened written out (results.h). A run ends when the
// program ends or waits for a key the script no longer has (the runner then
// ends the program itself).
//
//   DOSRUN NAME...   runs NAME.SCR, writes NAME.RES, NAME.PRN, NAME.OUT and
//                    NAME.ERR (the program's standard output and standard
//                    error), for each NAME
#include <cstdint>
#include <cstring>

#include "hooks.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/far_memory.h"
#include "platform/pc_facts.h"
#include "results.h"
#include "script.h"
#include "services.h"

extern "C" [[noreturn]] void DosMain();

namespace runner {

namespace {

using pc::kBiosDataSegment;
namespace bda = pc::bda;
constexpr uint8_t kEnhancedKeyboard = 0x10;  // in bda::kKeyboardFlags3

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

// Output to one of the program's standard handles, into a file while it runs.
struct Redirection {
  uint16_t number = 0;  // 1: standard output, 2: standard error
  uint16_t saved = 0;   // a copy of the handle as it was
  uint16_t file = 0;
};

bool Redirect(const char* path, Redirection& redirection) {
  dos::DosCall call;
  call.ax = 0x3C00;
  call.dx = dos::Offset(path);
  if (!dos::CallDos(call)) return false;
  redirection.file = static_cast<uint16_t>(call.ax);
  call = {};
  call.ax = 0x4500;  // a copy of the handle, to put back afterwards
  call.bx = redirection.number;
  if (!dos::CallDos(call)) return false;
  redirection.saved = static_cast<uint16_t>(call.ax);
  call = {};
  call.ax = 0x4600;  // the handle := the file
  call.bx = redirection.file;
  call.cx = redirection.number;
  return dos::CallDos(call);
}

void Restore(const Redirection& redirection) {
  dos::DosCall call;
  call.ax = 0x4600;
  call.bx = redirection.saved;
  call.cx = redirection.number;
  dos::CallDos(call);
  dos::Close(redirection.saved);
  dos::Close(redirection.file);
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
  char errorPath[24];
  if (std::strlen(name) > 8) return false;
  Script& script = NewRun();
  NameWith(path, name, ".SCR");
  if (!LoadScript(path, script)) return false;
  NameWith(path, name, ".RES");
  NameWith(printerPath, name, ".PRN");
  NameWith(outputPath, name, ".OUT");
  NameWith(errorPath, name, ".ERR");
  if (!OpenResults(path, printerPath)) return false;
  PrepareMachine(script);
  Redirection output;
  output.number = 1;
  Redirection errors;
  errors.number = 2;
  if (!Redirect(outputPath, output) || !Redirect(errorPath, errors)) return false;
  const uint16_t taken = LimitMemory(script.memoryParagraphs);
  WriteTicks();
  InstallHooks((script.flags & kDiskErrorTest) != 0);
  const bool started = Execute(script.program, script.commandTail);
  RemoveHooks();
  if (taken != 0) dos::FreeParagraphs(taken);
  ClearBusy();
  Restore(errors);
  Restore(output);
  if (!started || RunExhausted()) return started;
  uint8_t exit[2];
  ExitCode(exit);
  FinishRun(exit);
  return true;
}

}  // namespace

}  // namespace runner

[[gnu::used]] void DosMain() {
  const char* failed = "DOSRUN: scenario failed to run\r\n";
  runner::FindInDosFlag();
  runner::StartFineClock();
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
  runner::StopFineClock();
  dos::Exit(status);
}
