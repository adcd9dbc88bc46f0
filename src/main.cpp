// docview: the viewer on the emulated PC, shown in the terminal it is started
// from. The terminal is read and drawn through /dev/tty, so standard output
// stays the program's own, for its messages.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/startup.h"
#include "platform/emulated/machine.h"
#include "platform/terminal/held_output.h"
#include "platform/terminal/printer_ports.h"
#include "platform/terminal/session.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/terminal_frontend.h"

namespace {

constexpr int kExitNoTerminal = 1;
constexpr const char* kNoTerminal = "Brak terminala: docview pokazuje dokument tylko w terminalu.";
constexpr const char* kUnknownTerminal = "Nieznany typ terminala: ";
constexpr const char* kCannotTake = "Nie mozna przejac terminala.";
constexpr uint16_t kCharHeight = 16;
// Where LPT1 to LPT9 are found. The tests build a copy of docview whose
// printers are files and pipes in a folder of theirs; docview itself always
// uses the system's devices.
#ifndef DOCVIEW_PRINTER_DEVICES
#define DOCVIEW_PRINTER_DEVICES "/dev"
#endif
constexpr const char* kPrinterDevices = DOCVIEW_PRINTER_DEVICES;

std::string OwnExecutable() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "/proc/self/exe";
  return std::string(path, static_cast<size_t>(length));
}

int Report(const std::string& message, int status) {
  const bool written = std::puts(message.c_str()) >= 0 && std::fflush(stdout) == 0;
  return written ? status : kExitNoTerminal;
}

// A colour text mode on a terminal with colours, the monochrome one
// elsewhere, in the terminal's size as far as a text mode can take it (a
// terminal larger than that shows the adapter's page in its top left).
emu::AdapterConfig AdapterFor(const terminal::Session& session) {
  const terminal::Geometry geometry = terminal::FitGeometry(session.rows, session.columns);
  emu::AdapterConfig config;
  config.mode = session.palette == terminal::Palette::Mono ? emu::kMonoMode : emu::kColourMode;
  config.rows = geometry.rows;
  config.columns = geometry.columns;
  config.charHeight = kCharHeight;
  return config;
}

struct Outcome {
  int status = docview::kExitOk;
  int left = 0;  // how the run was left, 0 when the program ended
};

// Runs the program once; the program's frames hold nothing that a jump
// past them leaves undone, and the machine takes back its memory and files.
void RunProgram(int argc, const char* const* argv, std::jmp_buf& leave, Outcome& outcome) {
  const int left = setjmp(leave);
  if (left == 0) {
    outcome.status = docview::DocviewMain(argc, argv);
  } else {
    outcome.left = left;
  }
}

Outcome RunOnTerminal(int argc, const char* const* argv, terminal::Session& session) {
  terminal::PrinterPorts printers(kPrinterDevices);
  terminal::TerminalFrontend frontend(session, printers);
  emu::Machine machine(AdapterFor(session), frontend);
  machine.executablePath = OwnExecutable();
  std::jmp_buf leave;
  frontend.Attach(&machine, &leave);
  Outcome outcome;
  emu::SetCurrentMachine(&machine);
  RunProgram(argc, argv, leave, outcome);
  if (outcome.left == 0) frontend.PresentLast();
  emu::SetCurrentMachine(nullptr);
  terminal::GiveBackScreen(session);
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  terminal::UseUtf8Locale();
  terminal::CatchEndingSignals();
  // A printer pipe whose reader went away answers with an I/O error.
  std::signal(SIGPIPE, SIG_IGN);

  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return Report(kNoTerminal, kExitNoTerminal);
  terminal::Session session;
  if (terminal::ProbeTerminal(tty, nullptr, session) != terminal::ProbeResult::Ok) {
    close(tty);
    const char* type = std::getenv("TERM");
    const bool named = type != nullptr && *type != '\0';
    return Report(std::string(kUnknownTerminal) + (named ? type : "(brak zmiennej TERM)"),
                  kExitNoTerminal);
  }

  terminal::HeldOutput held;
  terminal::HoldStandardOutput(held);
  const Outcome outcome = RunOnTerminal(argc, argv, session);
  close(tty);
  const bool released = terminal::ReleaseStandardOutput(held);

  if (outcome.left == terminal::kLeftWithoutScreen) return Report(kCannotTake, kExitNoTerminal);
  // A signal noticed or not, the process ends by it, as it would have at once.
  const int ending = terminal::PendingSignal();
  if (ending != 0) {
    terminal::EndBySignal(ending);
    return 128 + ending;
  }
  return released ? outcome.status : kExitNoTerminal;
}
