/*
 * Turns bytes into capital hexadecimal, with AppendByte writing each pair of digits. The vector
 * and string overloads forward to the pointer form, which puts the separator only between bytes,
 * so empty input gives an empty string.
 */
#include "support/hex.h"

namespace testing_support {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

void AppendByte(std::string& out, uint8_t byte) {
  // The high half comes first: 0x9C gives digit 9, then digit 12, which is 'C'.
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

}  // namespace

std::string Hex(const uint8_t* bytes, size_t count, const char* separator) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) out += separator;
    AppendByte(out, bytes[i]);
  }
  return out;
}

std::string Hex(const std::vector<uint8_t>& bytes, const char* separator) {
  return Hex(bytes.data(), bytes.size(), separator);
}

std::string Hex(const std::string& bytes, const char* separator) {
  return Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), separator);
}

std::string HexKey(uint8_t character, uint8_t scanCode) {
  std::string out;
  AppendByte(out, character);
  out += ':';
  AppendByte(out, scanCode);
  return out;
}

}  // namespace testing_support
