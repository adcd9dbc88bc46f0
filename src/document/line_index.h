// The line index: the file offset at which every document line starts, found
// once, so that any line can be read later with one seek and one short read.
// The document itself is never held in memory.
//
// Records: reads settings.documentStart.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/pc.h"

namespace docview {

constexpr int16_t MaxLines = 12000;
constexpr uint16_t kIndexChunkBytes = 2048;
// The end entry is the file length plus 2 and must fit 32 bits: offsets of
// larger files are indexed only this far.
constexpr uint32_t kMaxFileOffset = 0xFFFFFFFDu;

// The length of the file, or kMaxFileOffset when it is longer; leaves the
// file positioned at its end.
uint32_t FileLength(std::FILE* file);
// The file is longer than kMaxFileOffset: its index ends where the offsets
// do. Leaves the file positioned at its end.
bool FileBeyondOffsets(std::FILE* file);

// The number of lines from `documentStart`, at most MaxLines; -1 when the
// work buffer cannot be had. Leaves the file at `documentStart`.
int16_t CountLines(std::FILE* file);

// Fills `index` with the start of every line and, after them, the end entry;
// returns the number of lines, at most `lineLimit` (the count that sized
// `index`, which has room for `lineLimit` + 1 entries) and MaxLines, or -1
// (with only entry 0 written) when the work buffer cannot be had. Leaves the
// file at `documentStart`.
int16_t BuildLineIndex(pc::FarBlock* index, std::FILE* file, int16_t lineLimit);

// Reads the first bytes of line `line`, as many as its range in `index`
// holds (its line end included) but at most `limit`, into `buffer`; the
// number of bytes read, short where the file ends or cannot be read.
uint16_t ReadLineBytes(char* buffer, const pc::FarBlock* index, uint16_t line, uint16_t limit,
                       std::FILE* file);

}  // namespace docview
