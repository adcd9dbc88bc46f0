#include "platform/terminal/session.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>

#include <cstdlib>

#include "platform/terminal/key_map.h"

// term.h names every capability as a macro; these two are our words too.
#undef columns
#undef lines

namespace terminal {

namespace {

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

}  // namespace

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

}  // namespace terminal
