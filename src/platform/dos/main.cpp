// DOCVIEW.EXE's DosMain: the arguments, the console, the break handlers,
// then one run of the viewer.
#include "app/startup.h"
#include "platform/dos/break_guard.h"
#include "platform/dos/console.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/program.h"

extern "C" [[noreturn]] void DosMain();

void DosMain() {
  const char** argv = nullptr;
  const int argc = dos::SplitArguments(argv);
  dos::StartConsole();
  dos::InstallBreakHandlers();
  const int status = docview::DocviewMain(argc, argv);
  dos::EndProgram(static_cast<uint8_t>(status));
}
