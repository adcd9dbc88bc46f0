// A document file opened and indexed the way start-up does it, for tests and
// benchmarks of what reads through the index. A machine must be current.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/pc.h"

namespace testing_support {

struct IndexedDocument {
  std::FILE* file = nullptr;  // nullptr when the file could not be opened
  pc::FarBlock* index = nullptr;
  int16_t counted = -1;  // what CountLines gave
  int16_t lines = -1;    // what BuildLineIndex gave; settings.lineCount too
};

// Opens `path`, counts, allocates and builds the index from documentStart,
// and sets lineCount.
IndexedDocument OpenIndexed(const std::string& path);
// Gives back the index and the file.
void CloseIndexed(IndexedDocument& document);

}  // namespace testing_support
