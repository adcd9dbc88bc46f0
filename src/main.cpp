// docview: the viewer on the emulated PC, shown in the terminal it is started
// from. The terminal is read and drawn through /dev/tty, so standard input
// may be the document and standard output stays the program's own, for its
// messages. A run that never draws needs no terminal at all.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/version.h"
#include "platform/emulated/host_process.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/printable.h"
#include "platform/emulated/runner.h"
#include "platform/terminal/command_line.h"
#include "platform/terminal/geometry.h"
#include "platform/terminal/printer_ports.h"
#include "platform/terminal/session.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/terminal_frontend.h"
#include "platform/terminal/user_locale.h"
#include "platform/viewer_mark.h"
#include "records/records.h"

// docview-embed takes only a viewer that carries this.
[[gnu::used, gnu::section(DOCVIEW_VIEWER_SECTION)]] const char kViewerMark[] = DOCVIEW_VIEWER_MARK;

namespace {

// Both end the program with 1, as a failed standard output does in other
// Unix tools: no terminal to show the document on, or messages that could
// not be written.
constexpr int kExitNoTerminal = 1;
constexpr int kExitOutputFailed = 1;
constexpr int kExitBadStandard = 2;
constexpr const char* kNoTerminal = "Brak terminala: docview pokazuje dokument tylko w terminalu.";
constexpr const char* kUnknownTerminal = "Nieznany typ terminala: ";
constexpr const char* kNoCursorMotion = "Terminal nie umie ustawiac kursora: ";
constexpr const char* kNoTermVariable = "(brak zmiennej TERM)";
constexpr const char* kCannotTake = "Nie mozna przejac terminala.";
constexpr const char* kDocumentCut = "dokument ma wiecej niz 12000 linii, pokazano pierwsze 12000";
constexpr const char* kDocumentCutBySize = "dokument ma wiecej niz 4 GiB, pokazano pierwsze 4 GiB";
constexpr uint16_t kCharHeight = 16;
// Where LPT1 to LPT9 are found. The tests build a copy of docview whose
// printers are files and pipes in a folder of theirs; docview itself always
// uses the system's devices.
#ifndef DOCVIEW_PRINTER_DEVICES
#define DOCVIEW_PRINTER_DEVICES "/dev"
#endif
constexpr const char* kPrinterDevices = DOCVIEW_PRINTER_DEVICES;

// A reason the document cannot be shown: on standard error, like every
// other (standard output keeps the program's own messages).
int Report(const std::string& message, int status) {
  const bool written = std::fprintf(stderr, "%s\n", message.c_str()) >= 0;
  return written ? status : kExitOutputFailed;
}

void ReportError(const std::string& name, const std::string& reason) {
  std::fprintf(stderr, "docview: %s: %s\n", emu::Printable(name.c_str()).c_str(), reason.c_str());
}

// The terminal the run may draw on, learnt without writing to it; where
// there is none to use, the message that says why, given only if the run
// comes to draw.
struct Terminal {
  terminal::Session session;
  std::string unusable;
};

void FindTerminal(Terminal& terminal) {
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) {
    terminal.unusable = kNoTerminal;
    return;
  }
  const terminal::ProbeResult probe = terminal::ProbeTerminal(tty, nullptr, terminal.session);
  if (probe == terminal::ProbeResult::Ok) return;
  close(tty);
  terminal.session = terminal::Session{};
  const char* type = std::getenv("TERM");
  const std::string name =
      type != nullptr && *type != '\0' ? emu::Printable(type) : std::string(kNoTermVariable);
  terminal.unusable =
      (probe == terminal::ProbeResult::CannotPlaceCursor ? kNoCursorMotion : kUnknownTerminal) +
      name;
}

// A colour text mode on a terminal with colours, the monochrome one
// elsewhere, in the terminal's size as far as a text mode can take it (a
// terminal larger than that shows the adapter's page in its top left).
// Without a terminal, the colour mode of 80 x 25: such a run never draws.
emu::AdapterConfig AdapterFor(const terminal::Session& session) {
  emu::AdapterConfig config;
  config.charHeight = kCharHeight;
  if (session.fd < 0) return config;
  const terminal::Geometry geometry = terminal::FitGeometry(session.rows, session.columns);
  config.mode =
      session.palette == terminal::Palette::Mono ? pc::kMonoTextMode : pc::kColourTextMode;
  config.rows = geometry.rows;
  config.columns = geometry.columns;
  return config;
}

struct Run {
  emu::RunOutcome outcome;
  emu::OpenFailure openFailure;
  std::string opened;
};

// What the command line asks of the emulated PC besides the arguments.
struct MachineChoices {
  std::optional<emu::StandardChoice> documentStandard;
  std::vector<emu::HostName> hostNames;
};

Run RunOnTerminal(const std::vector<const char*>& argv, const MachineChoices& choices,
                  terminal::Session& session) {
  terminal::PrinterPorts printers(kPrinterDevices);
  terminal::TerminalFrontend frontend(session, printers);
  emu::Machine machine(AdapterFor(session), frontend);
  machine.executablePath = emu::OwnExecutablePath();
  machine.acceptStreams = true;
  machine.documentStandard = choices.documentStandard;
  machine.hostNames = choices.hostNames;
  frontend.Attach(&machine);
  Run run;
  run.outcome =
      emu::RunProgram(machine, docview::DocviewMain, static_cast<int>(argv.size()), argv.data());
  frontend.GiveBack(run.outcome.ended);
  run.openFailure = machine.openFailure;
  run.opened = machine.openedPath;
  return run;
}

// The program's arguments and the machine's choices, from the command line
// and DOCVIEW_STANDARD; false, with the message given, for a bad standard.
bool TakeCommandLine(int argc, const char* const* argv, terminal::ProgramArguments& program,
                     MachineChoices& choices) {
  const terminal::StandardOption standard =
      terminal::TakeStandardOption(argc, argv, std::getenv(terminal::kStandardVariable));
  if (!standard.error.empty()) {
    std::fprintf(stderr, "docview: %s\n", standard.error.c_str());
    return false;
  }
  program = terminal::ArgumentsForProgram(static_cast<int>(standard.arguments.size()),
                                          standard.arguments.data(), emu::OwnExecutablePath());
  choices = {standard.choice, program.hostNames};
  return true;
}

// Standard input given as `-` that is closed or a terminal is said to be
// so; any other file that would not open, with the C library's reason.
std::string OpenFailureReason(const emu::OpenFailure& failure,
                              const terminal::ProgramArguments& program) {
  if (failure.path == terminal::kStandardInputPath && program.standardInputProblem != nullptr) {
    return program.standardInputProblem;
  }
  return terminal::OpenFailureReason(failure);
}

int AnswerGnuRequest(terminal::GnuRequest request) {
  // The version line as start-up completes it, from the settings' label.
  docview::ViewerSettings fresh;
  docview::CompleteVersionText(fresh.versionText);
  if (request == terminal::GnuRequest::Help) {
    docview::PrintVersionAndOptions(fresh.versionText);
  } else {
    docview::PrintVersion(fresh.versionText);
  }
  return std::fflush(stdout) == 0 ? docview::kExitOk : kExitOutputFailed;
}

}  // namespace

int main(int argc, char** argv) {
  terminal::UseUserLocale();
  terminal::CatchSignals();
  // A printer pipe whose reader went away answers with an I/O error.
  std::signal(SIGPIPE, SIG_IGN);

  const terminal::GnuRequest request = terminal::FindGnuRequest(argc, argv);
  if (request != terminal::GnuRequest::None) return AnswerGnuRequest(request);
  terminal::ProgramArguments program;
  MachineChoices choices;
  if (!TakeCommandLine(argc, argv, program, choices)) return kExitBadStandard;
  std::vector<const char*> programArgv;
  for (const std::string& argument : program.arguments) programArgv.push_back(argument.c_str());

  Terminal terminal;
  FindTerminal(terminal);
  // The program's messages come at any moment ("Brak pamieci !" as it shuts
  // down, before the screen is given back): they are held and written out
  // once the terminal shows the shell again.
  emu::OutputCapture held;
  const bool holding = emu::BeginCapture(held);
  const Run run = RunOnTerminal(programArgv, choices, terminal.session);
  if (terminal.session.fd >= 0) close(terminal.session.fd);
  bool released = true;
  if (holding) {
    const std::string messages = emu::EndCapture(held, released);
    released =
        released && std::fwrite(messages.data(), 1, messages.size(), stdout) == messages.size();
  }
  released = std::fflush(stdout) == 0 && released;

  if (run.outcome.leftFor == terminal::kLeftWithoutTerminal) {
    return Report(terminal.unusable, kExitNoTerminal);
  }
  if (run.outcome.leftFor == terminal::kLeftWithoutScreen) {
    return Report(kCannotTake, kExitNoTerminal);
  }
  if (run.outcome.status == docview::kExitCannotOpen) {
    ReportError(terminal::NameForMessages(run.openFailure.path, program),
                OpenFailureReason(run.openFailure, program));
  }
  if (docview::settings.documentCut != 0) {
    const bool bySize = docview::settings.documentCut == docview::kCutAtSizeLimit;
    ReportError(terminal::NameForMessages(run.opened, program),
                bySize ? kDocumentCutBySize : kDocumentCut);
  }
  return released ? run.outcome.status : kExitOutputFailed;
}
