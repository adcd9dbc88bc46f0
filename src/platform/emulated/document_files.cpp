#include "platform/emulated/document_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/emulated/document_stream.h"

namespace emu {

namespace {

constexpr size_t kCopyChunkBytes = 64 * 1024;

bool IsStream(const struct stat& info) {
  return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) ||
         (S_ISREG(info.st_mode) && info.st_size == 0);
}

// The descriptor a path of the process's own descriptors stands for
// (/dev/stdin, /dev/fd/N, /proc/self/fd/N); -1 for any other path.
int OwnDescriptor(const char* path) {
  if (std::strcmp(path, "/dev/stdin") == 0) return 0;
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    const size_t length = std::strlen(prefix);
    if (std::strncmp(path, prefix, length) != 0 || path[length] == '\0') continue;
    char* end = nullptr;
    const long fd = std::strtol(path + length, &end, 10);
    if (*end == '\0' && fd >= 0 && fd < 1 << 20) return static_cast<int>(fd);
  }
  return -1;
}

// The stream's own descriptor, read from its start. A socket cannot be
// opened by name, so the process's own descriptor is read where the path
// names one.
int OpenStream(const char* path, const struct stat& info) {
  if (S_ISSOCK(info.st_mode)) {
    const int own = OwnDescriptor(path);
    if (own < 0) {
      errno = ENXIO;
      return -1;
    }
    return fcntl(own, F_DUPFD_CLOEXEC, 0);
  }
  return open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
}

// A file with no name in the temporary directory: nothing to remove later.
int AnonymousFile() {
  const char* directory = std::getenv("TMPDIR");
  if (directory == nullptr || *directory == '\0') directory = "/tmp";
  const int fd = open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  // A file system without unnamed files: a named one, unlinked at once.
  std::string pattern = std::string(directory) + "/docview-XXXXXX";
  const int named = mkostemp(pattern.data(), O_CLOEXEC);
  if (named >= 0) unlink(pattern.c_str());
  return named;
}

bool CopyAll(int from, int to) {
  char chunk[kCopyChunkBytes];
  while (true) {
    const ssize_t got = read(from, chunk, sizeof chunk);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(to, chunk + done, static_cast<size_t>(got - done));
      if (put < 0 && errno != EINTR) return false;
      if (put > 0) done += put;
    }
  }
}

std::FILE* CopiedStream(const char* path, const struct stat& info) {
  const int from = OpenStream(path, info);
  if (from < 0) return nullptr;
  const int to = AnonymousFile();
  const bool copied = to >= 0 && CopyAll(from, to) && lseek(to, 0, SEEK_SET) == 0;
  const int copyError = errno;
  close(from);
  if (!copied) {
    if (to >= 0) close(to);
    errno = copyError;
    return nullptr;
  }
  return DocumentStreamOf(to);
}

}  // namespace

std::FILE* OpenDocumentFile(const char* path, bool acceptStreams) {
  // Looked at before opening: opening a FIFO would wait for a writer.
  struct stat named {};
  if (stat(path, &named) != 0) return nullptr;
  if (S_ISDIR(named.st_mode)) {
    errno = EISDIR;
    return nullptr;
  }
  if (acceptStreams && IsStream(named)) return CopiedStream(path, named);
  if (!S_ISREG(named.st_mode)) {
    errno = ENODEV;
    return nullptr;
  }
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(fd);
    errno = ENODEV;
    return nullptr;
  }
  return DocumentStreamOf(fd);
}

}  // namespace emu
