// The page reader: copies the lines to be drawn from the file into the page
// buffer, each as a zero-terminated string of at most a screen width, and an
// empty string after them. Nothing is converted or expanded here.
//
// Records: reads settings.lineCount, screenColumns.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/pc.h"

namespace docview {

// The page buffer a screen of `textRows` x `screenColumns` needs.
constexpr uint16_t PageBufferBytes(uint16_t textRows, uint16_t screenColumns) {
  return static_cast<uint16_t>(textRows * screenColumns + 1024u);
}

// Stores lines first .. first + n - 1 (a single space for each line that is
// empty, unreadable or beyond the document), then the end mark. One seek and
// one read a line; n is at most textRows.
void ReadPage(char* page, int16_t n, const pc::FarBlock* index, int16_t first, std::FILE* file);

}  // namespace docview
