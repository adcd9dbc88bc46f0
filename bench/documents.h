// The documents the benchmarks read: Polish text in Latin 2 with CR LF line
// ends, made from a fixed word list by a fixed random sequence, so that
// bench/compare_less.py writes byte for byte the same files.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

// Begins the last line of every document and appears nowhere else.
inline constexpr const char* kLastWord = "pozdrawiam";

// `lines` lines of 40 to 76 columns, now and then an empty one between
// paragraphs; the last starts with kLastWord.
std::string PolishLines(int lines);

// `lines` lines of exactly `bytesPerLine` bytes, CR LF included.
std::string LongLines(int lines, int bytesPerLine);

// Writes `contents` into a new file under the temporary directory.
std::string WriteTempFile(const std::string& contents, const char* name);

}  // namespace bench
