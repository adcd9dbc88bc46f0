// docview: the viewer on the emulated PC, shown in the terminal it is started
// from. The terminal is read and drawn through /dev/tty, so standard output
// stays the program's own, for its messages.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/startup.h"
#include "platform/emulated/host_process.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/runner.h"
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
  config.mode =
      session.palette == terminal::Palette::Mono ? pc::kMonoTextMode : pc::kColourTextMode;
  config.rows = geometry.rows;
  config.columns = geometry.columns;
  config.charHeight = kCharHeight;
  return config;
}

emu::RunOutcome RunOnTerminal(int argc, const char* const* argv, terminal::Session& session) {
  terminal::PrinterPorts printers(kPrinterDevices);
  terminal::TerminalFrontend frontend(session, printers);
  emu::Machine machine(AdapterFor(session), frontend);
  machine.executablePath = emu::OwnExecutablePath();
  frontend.Attach(&machine);
  const emu::RunOutcome outcome = emu::RunProgram(machine, docview::DocviewMain, argc, argv);
  if (outcome.ended) frontend.PresentLast();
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

  // The program's messages come at any moment ("Brak pamieci !" as it shuts
  // down, before the screen is given back): they are held and written out
  // once the terminal shows the shell again.
  emu::OutputCapture held;
  const bool holding = emu::BeginCapture(held);
  const emu::RunOutcome outcome = RunOnTerminal(argc, argv, session);
  close(tty);
  bool released = true;
  if (holding) {
    const std::string messages = emu::EndCapture(held, released);
    released =
        released && std::fwrite(messages.data(), 1, messages.size(), stdout) == messages.size();
  }
  released = std::fflush(stdout) == 0 && released;

  if (outcome.leftFor == terminal::kLeftWithoutScreen) return Report(kCannotTake, kExitNoTerminal);
  // A signal noticed or not, the process ends by it, as it would have at once.
  const int ending = terminal::PendingSignal();
  if (ending != 0) {
    terminal::EndBySignal(ending);
    return 128 + ending;
  }
  return released ? outcome.status : kExitNoTerminal;
}
