#include "platform/terminal/session.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/terminal/signals.h"

// term.h names every capability as a macro; these two are our words too.
#undef columns
#undef lines

namespace terminal {

namespace {

constexpr int kMaxColumns = 255;
constexpr int kMaxRows = 256;
constexpr int kMinRows = 2;
constexpr int kTextMemoryCells = 0x10000 / 2;

// A size from the terminal's own report, else from its description.
void LearnSize(int fd, Session& session) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    session.rows = size.ws_row;
    session.columns = size.ws_col;
    return;
  }
  const int rows = tigetnum("lines");
  const int columns = tigetnum("cols");
  session.rows = rows > 0 ? rows : 24;
  session.columns = columns > 0 ? columns : 80;
}

std::FILE* OpenStream(int fd, const char* mode) {
  const int copy = dup(fd);
  if (copy < 0) return nullptr;
  std::FILE* stream = fdopen(copy, mode);
  if (stream == nullptr) close(copy);
  return stream;
}

// The sequences that hand the terminal back to the shell, from its entry:
// renditions off, the cursor shown on the last row, the keypad in its own
// mode, the shell's screen back.
std::string ResetSequences(int rows) {
  static std::string* collecting = nullptr;
  std::string bytes;
  collecting = &bytes;
  const auto put = [](int byte) -> int {
    collecting->push_back(static_cast<char>(byte));
    return byte;
  };
  for (const char* name : {"sgr0", "cnorm", "rmkx"}) {
    const char* sequence = StringCapability(name);
    if (sequence != nullptr) tputs(sequence, 1, put);
  }
  const char* move = StringCapability("cup");
  if (move != nullptr) tputs(tiparm(move, rows - 1, 0), 1, put);
  const char* leave = StringCapability("rmcup");
  if (leave != nullptr) tputs(leave, 1, put);
  collecting = nullptr;
  return bytes;
}

void CloseStreams(Session& session) {
  if (session.input != nullptr) std::fclose(session.input);
  if (session.output != nullptr) std::fclose(session.output);
  session.input = nullptr;
  session.output = nullptr;
}

}  // namespace

const char* StringCapability(const char* name) {
  const char* sequence = tigetstr(name);
  // (char*)-1: the description has no capability of that name at all.
  if (sequence == nullptr || reinterpret_cast<std::intptr_t>(sequence) == -1) return nullptr;
  return sequence;
}

Geometry FitGeometry(int rows, int columns) {
  Geometry geometry;
  geometry.columns = static_cast<uint16_t>(columns < 1             ? 1
                                           : columns > kMaxColumns ? kMaxColumns
                                                                   : columns);
  int fitted = rows < kMinRows ? kMinRows : rows > kMaxRows ? kMaxRows : rows;
  const int mostRows = kTextMemoryCells / geometry.columns;
  if (fitted > mostRows) fitted = mostRows;
  geometry.rows = static_cast<uint16_t>(fitted);
  return geometry;
}

ProbeResult ProbeTerminal(int fd, const char* type, Session& session) {
  int error = 0;
  if (setupterm(type, fd, &error) != OK) return ProbeResult::UnknownType;
  // A terminal that cannot place the cursor would get a status line and
  // words run together, not a page.
  if (StringCapability("cup") == nullptr) {
    del_curterm(cur_term);
    return ProbeResult::CannotPlaceCursor;
  }
  session.fd = fd;
  session.type = type;
  LearnSize(fd, session);
  session.palette = ChoosePalette(tigetnum("colors"), tigetnum("pairs"));
  del_curterm(cur_term);
  return ProbeResult::Ok;
}

bool TakeScreen(Session& session) {
  termios shellModes{};
  if (tcgetattr(session.fd, &shellModes) != 0) return false;
  session.input = OpenStream(session.fd, "r");
  session.output = OpenStream(session.fd, "w");
  if (session.input == nullptr || session.output == nullptr) {
    CloseStreams(session);
    return false;
  }
  session.taken = newterm(session.type, session.output, session.input);
  if (session.taken == nullptr) {
    CloseStreams(session);
    return false;
  }
  // Ctrl-C, Ctrl-\ and Ctrl-Z are keys while docview runs.
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  idlok(stdscr, TRUE);  // one-line moves as terminal scrolls
  if (!InitialisePairs(session.palette)) session.palette = Palette::Mono;
  session.keys = ResolveKeyMap(termname());
  werase(stdscr);
  const std::string reset = ResetSequences(LINES);
  ArmGiveBack(session.fd, shellModes, reset.data(), reset.size());
  return true;
}

void ResumeScreen(Session& session) {
  if (session.taken == nullptr) return;
  // Whoever stopped docview gave the terminal its own modes: ours again,
  // the keypad sequences again, and every cell drawn afresh.
  reset_prog_mode();
  keypad(stdscr, FALSE);
  keypad(stdscr, TRUE);
  clearok(curscr, TRUE);
}

void GiveBackScreen(Session& session) {
  if (session.taken == nullptr) return;
  DisarmGiveBack();
  endwin();
  delscreen(session.taken);
  session.taken = nullptr;
  CloseStreams(session);
}

void UseUserLocale() {
  std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace terminal
