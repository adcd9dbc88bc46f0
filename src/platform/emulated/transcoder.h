// Text from one encoding into another, a block at a time, so that a file
// of any size goes through in the same small memory.
//
// Between two letter standards only the Polish letters change, as
// docview::ConvertLetters changes them; a byte that is no letter of the
// source but would read as a letter of the target trades places with a
// code the letters left free, so that converting back gives every byte
// back. Otherwise each byte is the character it stands for in its encoding
// (character_sets.h), bytes below 20h and 7Fh as themselves, so line ends
// pass unchanged. Into a single-byte encoding a character it lacks becomes
// its stand-in, else '?', and a no-break space a plain space (the space a
// reader can type and search for). A byte sequence that is not UTF-8 keeps
// its bytes. File names take '?' for all of these instead, one a
// character or a stray byte, so that a name keeps one character a
// character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/emulated/character_sets.h"

namespace emu {

// What stands for a character the target lacks, and for bytes that are
// not UTF-8.
enum class Replacement : uint8_t {
  StandIns,       // a stand-in, else '?'; stray bytes stay as they are
  QuestionMarks,  // '?' for each
};

class Transcoder {
 public:
  Transcoder(Encoding from, Encoding to, Replacement replacement = Replacement::StandIns);

  // Appends the text of `bytes` in the target encoding to `out`. A UTF-8
  // sequence cut by the end of the block is completed by the next one.
  void Convert(const uint8_t* bytes, size_t length, std::string& out);
  // The input has ended: a sequence left unfinished keeps its bytes.
  void Finish(std::string& out);

 private:
  // What one byte or one character becomes: at most "(TM)".
  struct Output {
    uint8_t length = 0;
    std::array<char, 4> bytes{};
  };

  Output Encode(char32_t character) const;
  void PutCharacter(char32_t character, std::string& out) const;
  void TakeUtf8(uint8_t byte, std::string& out);
  void StartSequence(uint8_t lead, std::string& out);
  void ReleaseHeld(std::string& out);
  void PutStray(const uint8_t* bytes, size_t length, std::string& out) const;

  Encoding from_;
  Encoding to_;
  Replacement replacement_;
  bool same_;
  std::array<Output, 256> ofByte_{};   // a single-byte source
  std::vector<Output> ofTwoByteCode_;  // UTF-8 into a single-byte target, U+0000..U+07FF
  // The UTF-8 sequence begun: its bytes so far, how many more it needs,
  // its character so far and the range its next byte must lie in.
  std::array<uint8_t, 4> held_{};
  uint8_t heldLength_ = 0;
  uint8_t needed_ = 0;
  char32_t partial_ = 0;
  uint8_t low_ = 0x80;
  uint8_t high_ = 0xBF;
};

}  // namespace emu
