// Bytes as hexadecimal, the way the tests and fuzzers print them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Two capital digits a byte, `separator` between bytes: "9C0D0A", "9C 0D 0A".
std::string Hex(const uint8_t* bytes, size_t count, const char* separator = "");
std::string Hex(const std::vector<uint8_t>& bytes, const char* separator = "");
std::string Hex(const std::string& bytes, const char* separator = "");

// A keystroke as "character:scan code", "00:48".
std::string HexKey(uint8_t character, uint8_t scanCode);

}  // namespace testing_support
