// Text between UTF-8 and the PC's code pages, by the C library's iconv, so
// that no test keeps a letter table of its own.
#pragma once

#include <string>

namespace testing_support {

// `utf8` in `codePage` ("CP852" for Latin 2); aborts on a character the
// code page lacks, which is a fault of the test.
std::string ToCodePage(const std::string& utf8, const char* codePage);
// `bytes` of `codePage` as UTF-8; "undecodable" for bytes it has no
// character for.
std::string FromCodePage(const std::string& bytes, const char* codePage);

// Latin 2, the code page docview's documents and texts are written in.
inline std::string Latin2(const std::string& utf8) {
  return ToCodePage(utf8, "CP852");
}

}  // namespace testing_support
