#include "platform/terminal/tty_modes.h"

#include <termios.h>

#include <cerrno>

namespace terminal {

namespace {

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

}  // namespace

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

}  // namespace terminal
