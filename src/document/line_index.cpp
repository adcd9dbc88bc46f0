/*
 * Scans the document in chunks for line feeds, first to count its lines, then to store the offset
 * where each one starts, and later reads single lines through those offsets. Counting comes first
 * because the count sizes the index that the second pass fills. Both passes begin at
 * settings.documentStart, which has to stay the same between them. Line n runs from entry n up to
 * entry n + 1, so one end entry must follow the last line.
 */
#include "document/line_index.h"

#include <cstring>

#include "records/records.h"

namespace docview {

namespace {

void SeekTo(std::FILE* file, uint32_t offset) {
  std::fseek(file, static_cast<long>(offset), SEEK_SET);
}

// Reads the next chunk; never lets the running offset pass kMaxFileOffset.
uint16_t ReadChunk(std::FILE* file, uint8_t* buffer, uint32_t chunkStart) {
  uint32_t room = kMaxFileOffset - chunkStart;
  // Close to the limit the chunk comes out short, which also ends the callers' loops, since they
  // go on only after a full chunk.
  const uint16_t want = room < kIndexChunkBytes ? static_cast<uint16_t>(room) : kIndexChunkBytes;
  if (want == 0) return 0;
  return static_cast<uint16_t>(std::fread(buffer, 1, want, file));
}

// The offset of the file's end: -1 when it cannot be told, more than
// kMaxFileOffset only where a long is wider than 32 bits.
long EndOffset(std::FILE* file) {
  std::fseek(file, 0, SEEK_END);
  return std::ftell(file);
}

}  // namespace

uint32_t FileLength(std::FILE* file) {
  const long end = EndOffset(file);
  if (end < 0) return 0;
  if (static_cast<unsigned long>(end) > kMaxFileOffset) return kMaxFileOffset;
  return static_cast<uint32_t>(end);
}

bool FileBeyondOffsets(std::FILE* file) {
  const long end = EndOffset(file);
  return end > 0 && static_cast<unsigned long>(end) > kMaxFileOffset;
}

int16_t CountLines(std::FILE* file) {
  auto* buffer = static_cast<uint8_t*>(pc::AllocateZeroed(kIndexChunkBytes));
  if (buffer == nullptr) return -1;
  SeekTo(file, settings.documentStart);
  // The text before the first line feed is already a line: an empty document counts 1, and "a\n"
  // counts 2, the second one empty.
  int16_t count = 1;
  uint32_t chunkStart = settings.documentStart;
  uint16_t got = 0;
  do {
    got = ReadChunk(file, buffer, chunkStart);
    chunkStart += got;
    const uint8_t* at = buffer;
    const uint8_t* end = buffer + got;
    while (count < MaxLines) {
      at = static_cast<const uint8_t*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
      if (at == nullptr) break;
      ++at;
      ++count;
    }
  } while (got == kIndexChunkBytes && count < MaxLines);
  SeekTo(file, settings.documentStart);
  pc::Release(buffer);
  return count;
}

int16_t BuildLineIndex(pc::FarBlock* index, std::FILE* file, int16_t lineLimit) {
  pc::FarWriteEntry(index, 0, settings.documentStart);
  auto* buffer = static_cast<uint8_t*>(pc::AllocateZeroed(kIndexChunkBytes));
  if (buffer == nullptr) return -1;
  SeekTo(file, settings.documentStart);
  if (lineLimit > MaxLines) lineLimit = MaxLines;
  int16_t lines = 1;
  // With more lines than the index holds, the last indexed line still ends
  // at its own line feed, like every other line.
  bool lastLineEnded = false;
  uint32_t lastLineEnd = 0;
  uint32_t chunkStart = settings.documentStart;
  uint16_t got = 0;
  do {
    got = ReadChunk(file, buffer, chunkStart);
    const uint8_t* at = buffer;
    const uint8_t* end = buffer + got;
    while (!lastLineEnded) {
      at = static_cast<const uint8_t*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
      if (at == nullptr) break;
      ++at;
      // The line starts just past its line feed. chunkStart must still be the offset of buffer[0]
      // here, so it advances only after the scan.
      const uint32_t next = chunkStart + static_cast<uint32_t>(at - buffer);
      if (lines < lineLimit) {
        pc::FarWriteEntry(index, static_cast<uint16_t>(lines), next);
        ++lines;
      } else {
        lastLineEnded = true;
        lastLineEnd = next;
      }
    }
    chunkStart += got;
  } while (got == kIndexChunkBytes && !lastLineEnded);
  // With "a\nb\nc" and a limit of 2, the entries are 0 and 2 and the end entry is 4; with a limit
  // of 3 they are 0, 2 and 4, and the end entry is 5 + 2 = 7.
  const uint32_t endEntry = lastLineEnded ? lastLineEnd : FileLength(file) + 2;
  pc::FarWriteEntry(index, static_cast<uint16_t>(lines), endEntry);
  SeekTo(file, settings.documentStart);
  pc::Release(buffer);
  return lines;
}

uint16_t ReadLineBytes(char* buffer, const pc::FarBlock* index, uint16_t line, uint16_t limit,
                       std::FILE* file) {
  const uint32_t start = pc::FarReadEntry(index, line);
  const uint32_t next = pc::FarReadEntry(index, static_cast<uint16_t>(line + 1));
  // Unsigned subtraction would wrap to a huge range if the entries were out of order, so that case
  // reads nothing.
  const uint32_t range = next > start ? next - start : 0;
  const auto want = static_cast<uint16_t>(range < limit ? range : limit);
  if (want == 0 || std::fseek(file, static_cast<long>(start), SEEK_SET) != 0) return 0;
  return static_cast<uint16_t>(std::fread(buffer, 1, want, file));
}

}  // namespace docview
