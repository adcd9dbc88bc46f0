// ConvertLetters and OverstrikeLetter against plain models written here,
// on texts and pairs of tables from the input: the eight standards' tables,
// or tables of any length and content (repeated bytes, unequal lengths).
//
// Input, front to back (bytes past the end read as 0):
//   which (bit 0: overstrike instead of conversion; bit 1: overstrike with
//   sequences from the input), source table, target table (each a byte:
//   below 8 that standard's table, else a table from the input: its length
//   % 41, then its bytes, a zero byte read as 01h), sequences when the input
//   gives them (for each source letter a length % 4 and its bytes), and the
//   rest: the text (a zero byte in it ends the string the functions see).
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "letters/letter_tables.h"
#include "support/hex.h"

namespace {

using fuzz_support::Bytes;

// Bytes of the input that end up inside a C string cannot be zero.
std::string NonZero(std::string bytes) {
  for (char& byte : bytes) {
    if (byte == '\0') byte = '\x01';
  }
  return bytes;
}

std::string Table(Bytes& in) {
  const uint8_t choice = in.Byte();
  if (choice < docview::kLetterStandardCount) return docview::LetterTables[choice];
  return NonZero(in.Take(in.Byte() % 41));
}

// The index of the first entry of `table` equal to `byte`, or npos.
size_t Letter(const std::string& table, char byte) {
  return table.find(byte);
}

// Each byte of the string, once, replaced by the same letter of `target`;
// only the string: whatever follows its zero byte stays.
std::vector<char> ModelConvert(std::vector<char> buffer, const std::string& source,
                               const std::string& target) {
  if (source.size() != target.size()) return buffer;
  for (char& byte : buffer) {
    if (byte == '\0') break;
    const size_t letter = Letter(source, byte);
    if (letter != std::string::npos) byte = target[letter];
  }
  return buffer;
}

// The string up to its first letter of `source`, then that letter's sequence.
std::string ModelOverstrike(const std::string& text, const std::string& source,
                            const std::vector<std::string>& sequences) {
  for (size_t at = 0; at < text.size(); ++at) {
    const size_t letter = Letter(source, text[at]);
    if (letter != std::string::npos) return text.substr(0, at) + sequences[letter];
  }
  return text;
}

std::string Hex(const std::string& bytes) {
  return testing_support::Hex(bytes);
}

void CheckConvert(const std::string& source, const std::string& target, const std::string& input) {
  // The text as the caller holds it: the bytes, then a terminating zero,
  // in a buffer no larger, so that a write past it is caught.
  std::vector<char> buffer(input.begin(), input.end());
  buffer.push_back('\0');
  const std::vector<char> expected = ModelConvert(buffer, source, target);
  char* returned = docview::ConvertLetters(buffer.data(), source.c_str(), target.c_str());
  FUZZ_CHECK(returned == buffer.data(), "returns its text");
  FUZZ_CHECK(buffer == expected, "source " + Hex(source) + " target " + Hex(target) + "\n  text " +
                                     Hex(input) + "\n  got " + Hex({buffer.begin(), buffer.end()}) +
                                     "\n  want " + Hex({expected.begin(), expected.end()}));
}

void CheckOverstrike(const std::string& source, const std::vector<std::string>& sequences,
                     const std::string& input) {
  const std::string text = input.substr(0, input.find('\0'));  // what the function sees
  // The contract: room for three more bytes than the text holds.
  std::vector<char> buffer(input.begin(), input.end());
  buffer.push_back('\0');
  buffer.insert(buffer.end(), 3, '\x55');
  std::vector<const char*> table;
  table.reserve(sequences.size());
  for (const std::string& sequence : sequences) table.push_back(sequence.c_str());
  const std::string expected = ModelOverstrike(text, source, sequences);
  char* returned = docview::OverstrikeLetter(buffer.data(), source.c_str(), table.data());
  FUZZ_CHECK(returned == buffer.data(), "returns its text");
  const std::string got(buffer.data(), strnlen(buffer.data(), buffer.size()));
  FUZZ_CHECK(got == expected, "source " + Hex(source) + "\n  text " + Hex(text) + "\n  got " +
                                  Hex(got) + "\n  want " + Hex(expected));
  FUZZ_CHECK(got.size() < buffer.size(), "the result is a terminated string");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  const uint8_t which = in.Byte();
  const std::string source = Table(in);
  const std::string target = Table(in);
  if ((which & 1) == 0) {
    CheckConvert(source, target, in.Rest());
    return 0;
  }
  std::vector<std::string> sequences;
  if ((which & 2) == 0) {
    // The printer's sequences serve the eighteen letters of a standard's table.
    if (source.size() > docview::kPolishLetterCount) return 0;
    sequences.assign(docview::OverstrikeSequences,
                     docview::OverstrikeSequences + docview::kPolishLetterCount);
  } else {
    for (size_t i = 0; i < source.size(); ++i) sequences.push_back(NonZero(in.Take(in.Byte() % 4)));
  }
  CheckOverstrike(source, sequences, in.Rest());
  return 0;
}
