// Buffered files of the C subset over DOS handles, for reading only; the
// viewer reads its document and its own executable, nothing else.
//
// Each DOS call costs far more than the bytes it moves, so a file reads
// through a buffer of its own, a block of DOS memory of up to 32 KiB: the
// line index's 2 KiB chunks, and the lines of a page or a search (a seek and
// a short read each), are copied out of it, and a seek that lands inside it
// is served from it. The buffer gives its memory back when the line index
// needs it (ReleaseFileBuffers); with no memory left a file reads unbuffered.
#include "platform/dos/libc/stdio.h"

#include <cstdint>
#include <cstring>

#include "platform/dos/dos_services.h"
#include "platform/dos/far_memory.h"

struct FILE {
  uint16_t handle;
  bool open;
  uint16_t bufferSegment;  // the buffer's DOS block; 0: none
  uint16_t bufferBytes;    // its size
  uint32_t bufferAt;       // file offset of the buffer's first byte
  uint16_t filled;         // bytes of the buffer that hold file data
  uint32_t position;       // of the next byte to read
  uint32_t handleAt;       // where DOS's own file pointer stands
  bool atEnd;              // a read came back short at `position`
};

namespace {

constexpr uint16_t kBufferParagraphs = 0x800;  // 32 KiB
// Less than this is not worth a DOS block: the file reads unbuffered.
constexpr uint16_t kLeastBufferParagraphs = 0x20;
constexpr uint16_t kStandardOutput = 1;
constexpr uint32_t kUnknown = 0xFFFFFFFFu;
// The document and, while it is being looked at, the program's own file.
constexpr int kMaxOpenFiles = 2;
constexpr uint16_t kTooManyOpenFiles = 4;  // DOS's own code for it

FILE files[kMaxOpenFiles];
uint16_t lastOpenError = 0;
FILE standardOutput = {kStandardOutput, true, 0, 0, 0, 0, 0, 0, false};

// Bytes of the buffer from the position on; 0 when it is outside.
uint16_t BufferedAhead(const FILE* file) {
  const uint32_t into = file->position - file->bufferAt;
  return file->position >= file->bufferAt && into < file->filled
             ? static_cast<uint16_t>(file->filled - into)
             : 0;
}

// A buffer from what DOS has: the full size, or the largest block there is.
void TakeBuffer(FILE* file) {
  uint16_t paragraphs = dos::LargestFreeParagraphs();
  if (paragraphs > kBufferParagraphs) paragraphs = kBufferParagraphs;
  uint16_t segment = 0;
  if (paragraphs < kLeastBufferParagraphs || !dos::AllocateParagraphs(paragraphs, segment)) {
    paragraphs = 0;
    segment = 0;
  }
  file->bufferSegment = segment;
  file->bufferBytes = static_cast<uint16_t>(paragraphs * 16u);
}

void GiveBackBuffer(FILE* file) {
  file->filled = 0;
  if (file->bufferSegment != 0) dos::FreeParagraphs(file->bufferSegment);
  file->bufferSegment = 0;
  file->bufferBytes = 0;
}

// Puts DOS's file pointer at `at` unless it is there already.
bool PlaceHandle(FILE* file, uint32_t at) {
  if (file->handleAt == at) return true;
  uint32_t position = 0;
  if (!dos::Seek(file->handle, static_cast<int32_t>(at), 0, position)) return false;
  file->handleAt = position;
  return position == at;
}

// Reads up to `count` bytes at `at`, into the buffer (to == nullptr) or
// into `to`, a near buffer.
uint16_t ReadAt(FILE* file, uint32_t at, uint8_t* to, uint16_t count) {
  uint16_t got = 0;
  const bool read = PlaceHandle(file, at) &&
                    (to == nullptr ? dos::ReadFar(file->handle, file->bufferSegment, count, got)
                                   : dos::Read(file->handle, to, count, got));
  if (!read) {
    file->handleAt = kUnknown;  // after an error: seek again next time
    return 0;
  }
  file->handleAt += got;
  return got;
}

// Fills the buffer from the file's position. A read that goes on from the
// buffer's end starts there; one that jumped elsewhere also takes a quarter
// of a buffer before it, so that a few lines back (Up, PgUp) are there too.
bool Refill(FILE* file) {
  const uint32_t at = file->position;
  uint32_t start = at;
  if (at != file->bufferAt + file->filled) {
    const uint32_t back = file->bufferBytes / 4u;
    start = at > back ? at - back : 0;
  }
  file->bufferAt = start;
  file->filled = ReadAt(file, start, nullptr, file->bufferBytes);
  if (BufferedAhead(file) == 0) file->atEnd = true;
  return !file->atEnd;
}

// Copies up to `wanted` buffered bytes to `to`; how many it copied.
uint16_t TakeBuffered(FILE* file, uint8_t* to, uint16_t wanted) {
  uint16_t take = BufferedAhead(file);
  if (take > wanted) take = wanted;
  const auto into = static_cast<uint16_t>(file->position - file->bufferAt);
  dos::FarCopyToNear(to, file->bufferSegment, into, take);
  file->position += take;
  return take;
}

// A read the buffer cannot help with goes straight to its destination.
uint16_t ReadDirect(FILE* file, uint8_t* to, uint16_t wanted) {
  const uint16_t got = ReadAt(file, file->position, to, wanted);
  file->position += got;
  if (got < wanted) file->atEnd = true;
  return got;
}

// Writes `count` bytes with every LF as CR LF, as a DOS C library does for
// a text stream.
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

uint16_t LastOpenError() {
  return lastOpenError;
}

void ReleaseFileBuffers() {
  for (FILE& file : files) {
    if (file.open) GiveBackBuffer(&file);
  }
}

void RetakeFileBuffers() {
  for (FILE& file : files) {
    if (file.open && file.bufferSegment == 0) TakeBuffer(&file);
  }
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
  if (file == nullptr) {
    lastOpenError = kTooManyOpenFiles;
    return nullptr;
  }
  uint16_t handle = 0;
  lastOpenError = dos::OpenForReading(path, handle);
  if (lastOpenError != 0) return nullptr;
  *file = {handle, true, 0, 0, 0, 0, 0, 0, false};
  TakeBuffer(file);
  return file;
}

int fclose(FILE* file) {
  if (file == nullptr || !file->open || file == stdout) return EOF;
  GiveBackBuffer(file);
  const bool closed = dos::Close(file->handle);
  *file = {};
  return closed ? 0 : EOF;
}

int fseek(FILE* file, long offset, int whence) {
  const auto bits = static_cast<uint32_t>(offset);
  // The page reader and the search seek to the start of every line.
  if (whence == SEEK_SET && offset >= 0) {
    file->position = bits;
    file->atEnd = false;
    return 0;
  }
  uint32_t base = file->position;
  if (whence == SEEK_SET) base = 0;
  if (whence == SEEK_END) {
    if (!dos::Seek(file->handle, 0, 2, base)) return -1;
    file->handleAt = base;
  }
  if (offset < 0 ? 0u - bits > base : bits > 0x7FFFFFFFu - base) return -1;
  file->position = base + bits;
  file->atEnd = false;
  return 0;
}

long ftell(FILE* file) {
  return static_cast<long>(file->position);
}

size_t fread(void* to, size_t size, size_t count, FILE* file) {
  if (size == 0 || count == 0 || count > 0xFFFFu / size) return 0;
  auto* bytes = static_cast<uint8_t*>(to);
  auto wanted = static_cast<uint16_t>(size * count);
  // Most reads are a line's bytes, all of them in the buffer.
  const uint32_t into = file->position - file->bufferAt;
  if (file->position >= file->bufferAt && into + wanted <= file->filled) {
    dos::FarCopyToNear(bytes, file->bufferSegment, static_cast<uint16_t>(into), wanted);
    file->position += wanted;
    return count;
  }
  uint16_t done = 0;
  while (wanted > 0) {
    uint16_t took = TakeBuffered(file, bytes + done, wanted);
    if (took == 0 && !file->atEnd) {
      if (wanted >= file->bufferBytes) {
        took = ReadDirect(file, bytes + done, wanted);
      } else if (Refill(file)) {
        continue;
      }
    }
    if (took == 0) break;
    done = static_cast<uint16_t>(done + took);
    wanted = static_cast<uint16_t>(wanted - took);
  }
  return done / size;
}

// Printing takes the document a byte at a time.
int fgetc(FILE* file) {
  if (BufferedAhead(file) > 0) {
    const auto into = static_cast<uint16_t>(file->position - file->bufferAt);
    ++file->position;
    return dos::FarPeekByte(file->bufferSegment, into);
  }
  uint8_t byte = 0;
  return fread(&byte, 1, 1, file) == 1 ? byte : EOF;
}

int fputs(const char* text, FILE* file) {
  return WriteText(file, text, strlen(text)) ? 0 : EOF;
}

int puts(const char* text) {
  return WriteText(stdout, text, strlen(text)) && WriteText(stdout, "\n", 1) ? 0 : EOF;
}

}  // extern "C"
