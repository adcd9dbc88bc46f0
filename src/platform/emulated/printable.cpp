/*
 * Escapes a C string byte by byte, taking each as unsigned so that 0xB3 indexes the digit table at
 * 11 and 3.
 */
#include "platform/emulated/printable.h"

namespace emu {

std::string Printable(const char* text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char* at = text; *at != '\0'; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    if (byte >= 0x20 && byte < 0x7F) {
      out += *at;
    } else {
      out += "\\x";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
    }
  }
  return out;
}

}  // namespace emu
