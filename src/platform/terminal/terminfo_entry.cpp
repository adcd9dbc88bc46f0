#include "platform/terminal/terminfo_entry.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

namespace terminal::detail {

bool WithEntry(const char* type, void (*use)(void* context), void* context) {
  TERMINAL* const previous = cur_term;
  // setupterm wants a descriptor to ask for a size; the entry is all that
  // is read here.
  const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  int error = 0;
  const bool found = fd >= 0 && setupterm(type, fd, &error) == OK;
  if (found) {
    use(context);
    del_curterm(cur_term);
  }
  set_curterm(previous);
  if (fd >= 0) close(fd);
  return found;
}

}  // namespace terminal::detail
