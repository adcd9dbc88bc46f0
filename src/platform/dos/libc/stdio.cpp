// Buffered files of the C subset over DOS handles, for reading only; the
// viewer reads its document and its own executable, nothing else. The buffer
// is kept across a seek that lands inside it, so that reading the lines of a
// page (a seek and a short read each) costs one DOS read for many lines.
#include "platform/dos/libc/stdio.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos_services.h"

struct FILE {
  uint16_t handle;
  bool open;
  uint8_t* buffer;    // kBufferBytes from the heap; null for standard output
  uint32_t bufferAt;  // file offset of buffer[0]
  uint16_t filled;    // bytes of the buffer that hold file data
  uint16_t next;      // index of the next byte to read
  uint32_t handleAt;  // where DOS's own file pointer stands
  bool atEnd;
};

namespace {

// Large enough for many short lines a DOS read; the line index reads its
// 2 KiB chunks past the buffer, straight into its own.
constexpr uint16_t kBufferBytes = 4096;
constexpr uint16_t kStandardOutput = 1;
// The document and, while it is being looked at, the program's own file.
constexpr int kMaxOpenFiles = 2;

FILE files[kMaxOpenFiles];
FILE standardOutput = {kStandardOutput, true, nullptr, 0, 0, 0, 0, false};

uint32_t Position(const FILE* file) {
  return file->bufferAt + file->next;
}

// Puts DOS's file pointer at `at` unless it is there already.
bool PlaceHandle(FILE* file, uint32_t at) {
  if (file->handleAt == at) return true;
  uint32_t position = 0;
  if (!dos::Seek(file->handle, static_cast<int32_t>(at), 0, position)) return false;
  file->handleAt = position;
  return position == at;
}

// Reads up to `count` bytes at the file's position into `to`.
uint16_t ReadAtPosition(FILE* file, uint32_t at, uint8_t* to, uint16_t count) {
  uint16_t got = 0;
  if (!PlaceHandle(file, at) || !dos::Read(file->handle, to, count, got)) {
    file->handleAt = 0xFFFFFFFFu;  // unknown after an error: seek again next time
    return 0;
  }
  file->handleAt += got;
  return got;
}

bool Refill(FILE* file) {
  const uint32_t at = Position(file);
  file->bufferAt = at;
  file->next = 0;
  file->filled = ReadAtPosition(file, at, file->buffer, kBufferBytes);
  if (file->filled == 0) file->atEnd = true;
  return file->filled > 0;
}

// Writes `count` bytes to standard output with every LF as CR LF, as a DOS
// C library does for a text stream.
bool WriteText(FILE* file, const char* text, size_t count) {
  static const char kLineEnd[2] = {'\r', '\n'};
  while (count > 0) {
    const auto* lineFeed = static_cast<const char*>(memchr(text, '\n', count));
    const size_t run = lineFeed != nullptr ? static_cast<size_t>(lineFeed - text) : count;
    if (run > 0 && !dos::Write(file->handle, text, static_cast<uint16_t>(run))) return false;
    if (lineFeed == nullptr) return true;
    if (!dos::Write(file->handle, kLineEnd, 2)) return false;
    text += run + 1;
    count -= run + 1;
  }
  return true;
}

}  // namespace

namespace dos {

uint16_t HandleOf(FILE* file) {
  return file->handle;
}

}  // namespace dos

extern "C" {

FILE* stdout = &standardOutput;

FILE* fopen(const char* path, const char* mode) {
  if (mode[0] != 'r') return nullptr;
  FILE* file = nullptr;
  for (FILE& candidate : files) {
    if (!candidate.open) {
      file = &candidate;
      break;
    }
  }
  if (file == nullptr) return nullptr;
  auto* buffer = static_cast<uint8_t*>(calloc(1, kBufferBytes));
  if (buffer == nullptr) return nullptr;
  uint16_t handle = 0;
  if (!dos::OpenForReading(path, handle)) {
    free(buffer);
    return nullptr;
  }
  *file = {handle, true, buffer, 0, 0, 0, 0, false};
  return file;
}

int fclose(FILE* file) {
  if (file == nullptr || !file->open || file->buffer == nullptr) return EOF;
  const bool closed = dos::Close(file->handle);
  free(file->buffer);
  *file = {};
  return closed ? 0 : EOF;
}

int fseek(FILE* file, long offset, int whence) {
  int64_t target = offset;
  if (whence == SEEK_CUR) target += Position(file);
  if (whence == SEEK_END) {
    uint32_t length = 0;
    if (!dos::Seek(file->handle, 0, 2, length)) return -1;
    file->handleAt = length;
    target += length;
  }
  if (target < 0 || target > 0x7FFFFFFF) return -1;
  const auto at = static_cast<uint32_t>(target);
  file->atEnd = false;
  if (at >= file->bufferAt && at <= file->bufferAt + file->filled) {
    file->next = static_cast<uint16_t>(at - file->bufferAt);
  } else {
    file->bufferAt = at;
    file->filled = 0;
    file->next = 0;
  }
  return 0;
}

long ftell(FILE* file) {
  return static_cast<long>(Position(file));
}

size_t fread(void* to, size_t size, size_t count, FILE* file) {
  if (size == 0 || count == 0 || count > 0xFFFFu / size) return 0;
  auto* bytes = static_cast<uint8_t*>(to);
  uint16_t wanted = static_cast<uint16_t>(size * count);
  uint16_t done = 0;
  while (wanted > 0) {
    if (file->next < file->filled) {
      uint16_t take = static_cast<uint16_t>(file->filled - file->next);
      if (take > wanted) take = wanted;
      memcpy(bytes + done, file->buffer + file->next, take);
      file->next = static_cast<uint16_t>(file->next + take);
      done = static_cast<uint16_t>(done + take);
      wanted = static_cast<uint16_t>(wanted - take);
      continue;
    }
    if (file->atEnd) break;
    if (wanted >= kBufferBytes / 2) {
      // A large read goes straight to its destination; the buffer is left
      // empty at the new position.
      const uint32_t at = Position(file);
      const uint16_t got = ReadAtPosition(file, at, bytes + done, wanted);
      file->bufferAt = at + got;
      file->filled = 0;
      file->next = 0;
      done = static_cast<uint16_t>(done + got);
      if (got < wanted) file->atEnd = true;
      break;
    }
    if (!Refill(file)) break;
  }
  return done / size;
}

int fgetc(FILE* file) {
  if (file->next >= file->filled && (file->atEnd || !Refill(file))) return EOF;
  return file->buffer[file->next++];
}

int fputs(const char* text, FILE* file) {
  return WriteText(file, text, strlen(text)) ? 0 : EOF;
}

int puts(const char* text) {
  return WriteText(stdout, text, strlen(text)) && WriteText(stdout, "\n", 1) ? 0 : EOF;
}

}  // extern "C"
