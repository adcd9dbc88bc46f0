#include "document/page_reader.h"

#include "document/line_index.h"
#include "records/records.h"

namespace docview {

namespace {

// Reads line `line` at `at` and returns how many bytes of it to keep.
//
// The read takes two bytes beyond a screen width, so that a line that fits
// is read with its line end: the line feed and a carriage return just before
// it are dropped, and nothing else (a Unix line keeps its last letter). The
// last line of the file has no line end; the index's end entry stands two
// bytes beyond the file, so its read simply stops at the end of the file.
uint16_t ReadLine(char* at, const pc::FarBlock* index, uint16_t line, std::FILE* file) {
  const uint16_t columns = settings.screenColumns;
  auto got = ReadLineBytes(at, index, line, static_cast<uint16_t>(columns + 2), file);
  if (got > 0 && at[got - 1] == '\n') {
    --got;
    if (got > 0 && at[got - 1] == '\r') --got;
  }
  return got < columns ? got : columns;
}

}  // namespace

void ReadPage(char* page, int16_t n, const pc::FarBlock* index, int16_t first, std::FILE* file) {
  char* at = page;
  int16_t stored = 0;
  for (int32_t line = first; stored < n && line < settings.lineCount; ++line, ++stored) {
    const uint16_t kept = ReadLine(at, index, static_cast<uint16_t>(line), file);
    // A zero byte would end the line's string early; it shows as a blank.
    for (uint16_t i = 0; i < kept; ++i) {
      if (at[i] == '\0') at[i] = ' ';
    }
    at += kept;
    if (kept == 0) *at++ = ' ';
    *at++ = '\0';
  }
  for (; stored < n; ++stored) {
    *at++ = ' ';
    *at++ = '\0';
  }
  *at = '\0';
}

}  // namespace docview
