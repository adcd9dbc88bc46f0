/*
 * Both directions pass the whole string through a single iconv call in Convert and differ only in
 * how they treat failure: encoding ends the process, decoding returns a marker text.
 */
#include "support/code_pages.h"

#include <iconv.h>

#include <cstdio>
#include <cstdlib>

namespace testing_support {

namespace {

// The whole of `in` through iconv; false when a byte or character does not
// convert.
bool Convert(const std::string& in, const char* from, const char* to, std::string& out) {
  iconv_t converter = iconv_open(to, from);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's own failure value
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  // iconv takes a pointer to non-const input, so it gets a copy.
  std::string source = in;
  // Four bytes for each input byte is enough for a single-byte code page turned into UTF-8, so one
  // call needs no growing buffer.
  out.assign(in.size() * 4 + 4, '\0');
  char* inAt = source.data();
  char* outAt = out.data();
  size_t inLeft = source.size();
  size_t outLeft = out.size();
  const size_t done = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
  iconv_close(converter);
  // iconv lowers outLeft by what it wrote; cutting off the rest leaves just the converted bytes,
  // or the part before the failure.
  out.resize(out.size() - outLeft);
  return done != static_cast<size_t>(-1);
}

}  // namespace

std::string ToCodePage(const std::string& utf8, const char* codePage) {
  std::string out;
  if (!Convert(utf8, "UTF-8", codePage, out)) {
    std::fprintf(stderr, "not in %s: %s\n", codePage, utf8.c_str());
    std::abort();
  }
  return out;
}

std::string FromCodePage(const std::string& bytes, const char* codePage) {
  std::string out;
  if (!Convert(bytes, codePage, "UTF-8", out)) return "undecodable";
  return out;
}

}  // namespace testing_support
