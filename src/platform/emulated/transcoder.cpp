/*
 * Converts text between encodings from tables filled once, so that most of the work per byte is a
 * lookup. The constructor picks one of three preparations: none when input passes through
 * untouched, 256 entries for a single-byte source, or 2048 for a UTF-8 source. Convert then
 * follows the same choice. Only the UTF-8 path keeps state between calls, the sequence begun so
 * far, so blocks must arrive in order and Finish must follow the last one to flush what is left.
 */
#include "platform/emulated/transcoder.h"

#include <string_view>

#include "letters/letter_tables.h"

namespace emu {

namespace {

constexpr char kUnknown = '?';
constexpr char32_t kNoBreakSpace = U'\u00A0';
constexpr char32_t kFirstThreeByteCode = 0x800;
// Sixteen bits wide so that a loop counter over all the bytes can reach 256 and stop; an 8-bit one
// would wrap to 0.
constexpr uint16_t kByteValues = 256;

struct Exchange {
  std::array<uint8_t, docview::kPolishLetterCount> codes{};
  uint16_t count = 0;
};

// Between two letter standards: each byte as docview::ConvertLetters
// converts it, except the bytes that would read as letters of the target
// without being letters of the source, which take the codes the source's
// letters left, in rising order. Converting back makes the same exchange
// the other way, so every byte comes back.
std::array<uint8_t, kByteValues> LetterExchange(Encoding from, Encoding to) {
  const char* source = docview::LetterTables[static_cast<uint8_t>(from)];
  const char* target = docview::LetterTables[static_cast<uint8_t>(to)];
  std::array<bool, kByteValues> inSource{};
  std::array<bool, kByteValues> inTarget{};
  for (uint16_t i = 0; i < docview::kPolishLetterCount; ++i) {
    inSource[static_cast<uint8_t>(source[i])] = true;
    inTarget[static_cast<uint8_t>(target[i])] = true;
  }
  std::array<uint8_t, kByteValues> map{};
  Exchange displaced;
  Exchange freed;
  for (uint16_t code = 0; code < kByteValues; ++code) {
    char text[2] = {static_cast<char>(code), '\0'};
    map[code] = static_cast<uint8_t>(docview::ConvertLetters(text, source, target)[0]);
    if (inTarget[code] && !inSource[code]) {
      displaced.codes[displaced.count++] = static_cast<uint8_t>(code);
    }
    if (inSource[code] && !inTarget[code]) freed.codes[freed.count++] = static_cast<uint8_t>(code);
  }
  // If neither table repeats a code, both lists are equally long, because each is its own table
  // less the codes the two share. Pairing them by position then gives every displaced byte a code
  // of its own, and swapping the standards swaps the lists, which undoes the exchange.
  for (uint16_t i = 0; i < displaced.count; ++i) map[displaced.codes[i]] = freed.codes[i];
  return map;
}

// `character` in UTF-8 into `bytes`; its length.
uint8_t EncodeUtf8(char32_t character, std::array<char, 4>& bytes) {
  const auto put = [&](int at, uint32_t value) { bytes[at] = static_cast<char>(value); };
  if (character < 0x80) {
    put(0, character);
    return 1;
  }
  // U+0104 gives C4h 84h: 104h >> 6 is 4, put into C0h, and the low six bits, again 4, go into
  // 80h.
  if (character < kFirstThreeByteCode) {
    put(0, 0xC0 | (character >> 6));
    put(1, 0x80 | (character & 0x3F));
    return 2;
  }
  if (character < 0x10000) {
    put(0, 0xE0 | (character >> 12));
    put(1, 0x80 | ((character >> 6) & 0x3F));
    put(2, 0x80 | (character & 0x3F));
    return 3;
  }
  put(0, 0xF0 | (character >> 18));
  put(1, 0x80 | ((character >> 12) & 0x3F));
  put(2, 0x80 | ((character >> 6) & 0x3F));
  put(3, 0x80 | (character & 0x3F));
  return 4;
}

}  // namespace

Transcoder::Transcoder(Encoding from, Encoding to, Replacement replacement)
    : from_(from),
      to_(to),
      replacement_(replacement),
      same_(from == to && replacement == Replacement::StandIns) {
  // The tables stay empty here, as Convert copies the block whole. Equal encodings with
  // QuestionMarks do not end here: UTF-8 into UTF-8 must still be decoded to find the stray bytes.
  if (same_) return;
  if (IsLetterStandard(from) && IsLetterStandard(to)) {
    const std::array<uint8_t, kByteValues> map = LetterExchange(from, to);
    for (uint16_t code = 0; code < kByteValues; ++code) {
      ofByte_[code].length = 1;
      ofByte_[code].bytes[0] = static_cast<char>(map[code]);
    }
    return;
  }
  if (from != Encoding::Utf8) {
    for (uint16_t code = 0; code < kByteValues; ++code) {
      ofByte_[code] = Encode(CharacterOf(from, static_cast<uint8_t>(code)));
    }
    return;
  }
  ofTwoByteCode_.resize(kFirstThreeByteCode);
  // Encode reads to_ and replacement_, which the initializer list has already set.
  for (char32_t character = 0; character < kFirstThreeByteCode; ++character) {
    ofTwoByteCode_[character] = Encode(character);
  }
}

Transcoder::Output Transcoder::Encode(char32_t character) const {
  Output output;
  if (to_ == Encoding::Utf8) {
    output.length = EncodeUtf8(character, output.bytes);
    return output;
  }
  const bool standIns = replacement_ == Replacement::StandIns;
  // With QuestionMarks a no-break space is looked up like any other character. A negative code
  // means the target has none.
  const int code = standIns && character == kNoBreakSpace ? ' ' : CodeOf(to_, character);
  std::string_view standIn;
  if (code >= 0) {
    output.bytes[0] = static_cast<char>(code);
    output.length = 1;
  } else if (standIns && StandIn(character, standIn)) {
    standIn.copy(output.bytes.data(), output.bytes.size());
    output.length = static_cast<uint8_t>(standIn.size());
  } else {
    output.bytes[0] = kUnknown;
    output.length = 1;
  }
  return output;
}

void Transcoder::Convert(const uint8_t* bytes, size_t length, std::string& out) {
  if (same_) {
    out.append(reinterpret_cast<const char*>(bytes), length);
    return;
  }
  if (from_ != Encoding::Utf8) {
    for (size_t i = 0; i < length; ++i) {
      const Output& output = ofByte_[bytes[i]];
      out.append(output.bytes.data(), output.length);
    }
    return;
  }
  for (size_t i = 0; i < length; ++i) TakeUtf8(bytes[i], out);
}

void Transcoder::Finish(std::string& out) {
  ReleaseHeld(out);
}

void Transcoder::PutCharacter(char32_t character, std::string& out) const {
  if (character < kFirstThreeByteCode && !ofTwoByteCode_.empty()) {
    const Output& output = ofTwoByteCode_[character];
    out.append(output.bytes.data(), output.length);
    return;
  }
  const Output output = Encode(character);
  out.append(output.bytes.data(), output.length);
}

void Transcoder::TakeUtf8(uint8_t byte, std::string& out) {
  if (needed_ == 0) {
    if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else {
      StartSequence(byte, out);
    }
    return;
  }
  // After E1h, a 41h is outside 80h..BFh: E1h is released as stray and 41h is taken anew.
  // ReleaseHeld sets needed_ to 0, so the call below goes only one level deep.
  if (byte < low_ || byte > high_) {
    // Not the sequence it began as: its bytes stay, and this byte starts
    // afresh (the bytes held after the first are continuation bytes, which
    // never start a character).
    ReleaseHeld(out);
    TakeUtf8(byte, out);
    return;
  }
  held_[heldLength_++] = byte;
  partial_ = (partial_ << 6) | (byte & 0x3Fu);
  // Only the second byte of a sequence can have a narrower range; later ones take any continuation
  // byte.
  low_ = 0x80;
  high_ = 0xBF;
  if (--needed_ == 0) {
    // Emptied once the character is complete, or Finish would put its bytes out a second time.
    heldLength_ = 0;
    PutCharacter(partial_, out);
  }
}

// The lead bytes of well-formed UTF-8, with the range of the byte after
// them (which keeps out overlong forms, surrogates and codes past 10FFFFh).
void Transcoder::StartSequence(uint8_t lead, std::string& out) {
  struct Lead {
    uint8_t first, last, needed, mask, low, high;
  };
  // C0h and C1h are missing because they could only spell ASCII in two bytes.
  static constexpr Lead kLeads[] = {
      {0xC2, 0xDF, 1, 0x1F, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0x0F, 0xA0, 0xBF},
      {0xE1, 0xEC, 2, 0x0F, 0x80, 0xBF}, {0xED, 0xED, 2, 0x0F, 0x80, 0x9F},
      {0xEE, 0xEF, 2, 0x0F, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x07, 0x90, 0xBF},
      {0xF1, 0xF3, 3, 0x07, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x07, 0x80, 0x8F},
  };
  for (const Lead& l : kLeads) {
    if (lead < l.first || lead > l.last) continue;
    held_[0] = lead;
    heldLength_ = 1;
    needed_ = l.needed;
    partial_ = lead & l.mask;
    low_ = l.low;
    high_ = l.high;
    return;
  }
  PutStray(&lead, 1, out);  // no character starts so
}

void Transcoder::ReleaseHeld(std::string& out) {
  // Must come before the length is cleared. partial_ needs no reset, since StartSequence
  // overwrites it.
  PutStray(held_.data(), heldLength_, out);
  heldLength_ = 0;
  needed_ = 0;
  low_ = 0x80;
  high_ = 0xBF;
}

void Transcoder::PutStray(const uint8_t* bytes, size_t length, std::string& out) const {
  if (replacement_ == Replacement::QuestionMarks) {
    // One mark a byte, not a sequence: F0h 9Fh 98h cut off by the end gives three.
    out.append(length, kUnknown);
  } else {
    out.append(reinterpret_cast<const char*>(bytes), length);
  }
}

}  // namespace emu
