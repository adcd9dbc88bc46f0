#include "platform/terminal/session.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

// Keys as bytes, one at a time, as they are typed: no line editing, no
// echo, no signal keys (Ctrl-C, Ctrl-\ and Ctrl-Z are the program's keys),
// no flow control, CR as CR. Output goes out as written: the screen
// writer's line feeds move down without returning.
termios ProgramModes(termios modes) {
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR | OCRNL | ONOCR | ONLRET);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// tcsetattr, again when a handler of ours interrupted it (a SIGCONT while a
// process started in the background waits to be let at the terminal).
bool SetModes(int fd, int when, const termios& modes) {
  int result = 0;
  do {
    result = tcsetattr(fd, when, &modes);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// Until `fd` takes more output; false when it is gone.
bool WaitUntilWritable(int fd) {
  pollfd waiting = {fd, POLLOUT, 0};
  while (poll(&waiting, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return (waiting.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

}  // namespace

const char* StringCapability(const char* name) {
  return PresentString(tigetstr(name));
}

Geometry FitGeometry(int rows, int columns) {
  Geometry geometry;
  geometry.columns = static_cast<uint16_t>(std::clamp(columns, 1, kMaxColumns));
  int fitted = std::clamp(rows, kMinRows, kMaxRows);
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
  LearnSize(fd, session);
  session.capabilities = CurrentTerminalCapabilities();
  session.palette = ChoosePalette(session.capabilities.colours, session.capabilities.pairs);
  session.keys = ResolveKeyMap(termname());
  session.escDelayMs = EscDelayMs(std::getenv("ESCDELAY"));
  del_curterm(cur_term);
  return ProbeResult::Ok;
}

bool SetProgramModes(Session& session) {
  if (!session.taken) {
    int got = 0;
    do {
      got = tcgetattr(session.fd, &session.shellModes);
    } while (got != 0 && errno == EINTR);
    if (got != 0) return false;
  }
  if (!SetModes(session.fd, TCSANOW, ProgramModes(session.shellModes))) return false;
  session.taken = true;
  return true;
}

void SetShellModes(Session& session) {
  if (!session.taken) return;
  // Keys typed and not read (the rest of a key split on a slow link) are
  // dropped rather than left for the shell.
  SetModes(session.fd, TCSAFLUSH, session.shellModes);
  session.taken = false;
}

bool LearnNewSize(Session& session) {
  const int rows = session.rows;
  const int columns = session.columns;
  winsize size{};
  if (ioctl(session.fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return false;
  }
  session.rows = size.ws_row;
  session.columns = size.ws_col;
  return rows != session.rows || columns != session.columns;
}

bool WriteAll(int fd, const std::string& bytes) {
  const char* at = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = write(fd, at, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      // A descriptor left non-blocking (by whoever shares it) that is full.
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitUntilWritable(fd)) continue;
      return false;
    }
    at += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

void UseUserLocale() {
  std::setlocale(LC_MESSAGES, "");
  // Which characters are one column wide comes from a UTF-8 character type.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace terminal
