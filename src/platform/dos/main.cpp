// DOCVIEW.EXE's DosMain: the arguments, the console, the break handlers,
// then one run of the viewer.
//
// Built with DOCVIEW_DOS_MEASURE (DOCVMEAS.EXE, for the figures only) it
// also writes the most heap and stack the run used to DOCVMEAS.TXT: the
// stack is filled with a pattern at the start and looked at on the way out.
#include "app/startup.h"
#include "platform/dos/break_guard.h"
#include "platform/dos/console.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/open_failure.h"
#include "platform/dos/program.h"
#include "platform/viewer_mark.h"

#ifdef DOCVIEW_DOS_MEASURE
#include "platform/dos/libc/heap.h"
#endif

extern "C" [[noreturn]] void DosMain();

// docview-embed takes only a viewer whose image carries this; dos.ld keeps it.
[[gnu::used, gnu::section(DOCVIEW_VIEWER_SECTION)]] const char kViewerMark[] = DOCVIEW_VIEWER_MARK;

namespace {

#ifdef DOCVIEW_DOS_MEASURE
extern "C" uint8_t dos_heap_end[];
extern "C" uint8_t dos_stack_top[];
constexpr uint8_t kUntouched = 0xA5;

uint16_t Offset(const void* pointer) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

uint16_t StackOffset() {
  uint32_t pointer = 0;
  asm volatile("movl %%esp, %0" : "=r"(pointer));
  return static_cast<uint16_t>(pointer);
}

// The stack lies from the heap's end to its top; all but what is in use
// now gets the pattern.
void FillStack() {
  const auto unused = static_cast<uint16_t>(StackOffset() - 64 - Offset(dos_heap_end));
  for (uint16_t i = 0; i < unused; ++i) dos_heap_end[i] = kUntouched;
}

char* Decimal(char* at, uint16_t value) {
  char digits[5];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value = static_cast<uint16_t>(value / 10);
  } while (value != 0);
  while (count > 0) *at++ = digits[--count];
  return at;
}

void WritePeaks() {
  const auto size = static_cast<uint16_t>(Offset(dos_stack_top) - Offset(dos_heap_end));
  uint16_t untouched = 0;
  while (untouched < size && dos_heap_end[untouched] == kUntouched) ++untouched;
  char text[40] = "heap ";
  char* at = Decimal(text + 5, dos::HeapPeakBytes());
  for (const char* p = "\r\nstack "; *p != '\0'; ++p) *at++ = *p;
  at = Decimal(at, static_cast<uint16_t>(size - untouched));
  *at++ = '\r';
  *at++ = '\n';
  dos::DosCall call;
  call.ax = 0x3C00;
  call.dx = dos::Offset("DOCVMEAS.TXT");
  if (!dos::CallDos(call)) return;
  const auto handle = static_cast<uint16_t>(call.ax);
  dos::Write(handle, text, static_cast<uint16_t>(at - text));
  dos::Close(handle);
}
#else
void FillStack() {}
void WritePeaks() {}
#endif

}  // namespace

[[gnu::used]] void DosMain() {
  FillStack();
  const char** argv = nullptr;
  const int argc = dos::SplitArguments(argv);
  dos::StartConsole();
  dos::InstallBreakHandlers();
  const int status = docview::DocviewMain(argc, argv);
  if (status == docview::kExitCannotOpen) dos::ReportOpenFailure();
  WritePeaks();
  dos::EndProgram(static_cast<uint8_t>(status));
}
