#include "platform/emulated/document_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace emu {

namespace {

uint64_t fileReads = 0;

struct DocumentStream {
  int fd = -1;
  off64_t position = 0;  // where the C library's next read starts
  // What `buffer` holds since it was last filled: the file from
  // bufferStart, bufferBytes of it.
  off64_t bufferStart = -1;
  size_t bufferBytes = 0;
  alignas(4096) char buffer[kDocumentBufferBytes];  // the C library's; aligned, the kernel fills it
                                                    // fastest
};

// The C library forgets its buffer at every seek of a stream like this one
// and reads the block the new position lies in afresh, into that same
// buffer. When the buffer still holds that block, nothing needs reading.
// Its bytes are given as they were read, even if the file has changed
// since, as any buffered stream does.
ssize_t Read(void* cookie, char* to, size_t size) {
  auto& stream = *static_cast<DocumentStream*>(cookie);
  const bool intoBuffer = to == stream.buffer;
  if (intoBuffer && stream.position == stream.bufferStart && stream.bufferBytes > 0) {
    const size_t given = std::min(size, stream.bufferBytes);
    stream.position += static_cast<off64_t>(given);
    return static_cast<ssize_t>(given);
  }
  ssize_t got = 0;
  do {
    ++fileReads;
    got = pread64(stream.fd, to, size, stream.position);
  } while (got < 0 && errno == EINTR);
  if (intoBuffer) {
    stream.bufferStart = got > 0 ? stream.position : -1;
    stream.bufferBytes = got > 0 ? static_cast<size_t>(got) : 0;
  }
  if (got > 0) stream.position += got;
  return got;
}

int Seek(void* cookie, off64_t* offset, int whence) {
  auto& stream = *static_cast<DocumentStream*>(cookie);
  off64_t base = 0;
  switch (whence) {
    case SEEK_SET:
      break;
    case SEEK_CUR:
      base = stream.position;
      break;
    case SEEK_END: {
      struct stat info {};
      if (fstat(stream.fd, &info) != 0) return -1;
      base = info.st_size;
      break;
    }
    default:
      errno = EINVAL;
      return -1;
  }
  const off64_t target = base + *offset;
  if (target < 0) {
    errno = EINVAL;
    return -1;
  }
  stream.position = target;
  *offset = target;
  return 0;
}

int Close(void* cookie) {
  auto* stream = static_cast<DocumentStream*>(cookie);
  const int closed = close(stream->fd);
  delete stream;
  return closed;
}

}  // namespace

std::FILE* OpenDocumentStream(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return DocumentStreamOf(fd);
}

std::FILE* DocumentStreamOf(int fd) {
  struct stat info {};
  auto* stream =
      fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? new (std::nothrow) DocumentStream : nullptr;
  if (stream == nullptr) {
    close(fd);
    return nullptr;
  }
  stream->fd = fd;
  const cookie_io_functions_t functions = {Read, nullptr, Seek, Close};
  std::FILE* file = fopencookie(stream, "rb", functions);
  if (file == nullptr) {
    Close(stream);
    return nullptr;
  }
  // Buffered, as an unbuffered stream like this one is read a byte at a time.
  std::setvbuf(file, stream->buffer, _IOFBF, sizeof stream->buffer);
  return file;
}

uint64_t DocumentStreamFileReads() {
  return fileReads;
}

}  // namespace emu
