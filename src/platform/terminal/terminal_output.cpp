#include "platform/terminal/terminal_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace terminal {

namespace {

// Until `fd` takes more output; false when it is gone.
bool WaitUntilWritable(int fd) {
  pollfd waiting = {fd, POLLOUT, 0};
  while (poll(&waiting, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return (waiting.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

}  // namespace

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

}  // namespace terminal
