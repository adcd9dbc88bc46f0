/*
 * Splits a capability string once, at construction, into literal runs each followed by at most one
 * decimal parameter, so that Length can add up sizes and AppendTo can copy bytes without a
 * terminfo call. Both walk the same pieces and share Parameter, which keeps the computed length
 * equal to the bytes written. A string that doesn't fit this shape has direct_ false, and both
 * then go through Formatted, which caches tiparm's result for each pair of parameters.
 */
#include "platform/terminal/capability_format.h"

#include <curses.h>
#include <term.h>

#include <utility>

namespace terminal {

namespace {

size_t Digits(int value) {
  if (value < 0) return 1 + Digits(-value);
  size_t digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

void AppendDecimal(int value, std::string& out) {
  if (value < 0) {
    out += '-';
    value = -value;
  }
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) out += digits[--count];
}

}  // namespace

// A "$<" with no closing '>' isn't padding and is kept as it stands.
std::string WithoutPadding(const char* text) {
  std::string result;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end != '\0' && *end != '>') ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    result += *p;
  }
  return result;
}

// Direct forms: literal text (no '$', which padding would start), "%%",
// "%i" before any parameter, and "%p1%d" or "%p2%d".
CapabilityFormat::CapabilityFormat(std::string text) : text_(std::move(text)) {
  // Piece holds offsets and lengths in 16 bits, so longer texts are left to tiparm.
  direct_ = text_.size() < 0xFFFF;
  int add = 0;
  bool pushed = false;
  Piece piece;
  // Ends the piece being read (with the parameter it takes, if any); the
  // next one's literal starts at `next`.
  const auto endPiece = [&](size_t next) {
    if (piece.length > 0 || piece.parameter >= 0) {
      pieces_.push_back(piece);
      literalBytes_ += piece.length;
    }
    piece = Piece{};
    piece.start = static_cast<uint16_t>(next);
  };
  // "\E[%i%p1%d;%p2%dH" ends as four pieces: ESC [, an empty literal with parameter 0, ";" with
  // parameter 1, and "H". That is 4 literal bytes; for (4, 9) the %i makes 5 and 10, so Length
  // gives 4 + 1 + 2 = 7.
  for (size_t at = 0; direct_ && at < text_.size(); ++at) {
    const char c = text_[at];
    if (c != '%' && c != '$') {
      ++piece.length;
    } else if (text_.compare(at, 2, "%%") == 0) {
      // The second '%' starts the next literal.
      endPiece(at + 1);
      piece.length = 1;
      ++at;
    } else if (text_.compare(at, 2, "%i") == 0 && !pushed && add == 0) {
      add = 1;
      endPiece(at + 2);
      ++at;
    } else if (text_.compare(at, 5, "%p1%d") == 0 || text_.compare(at, 5, "%p2%d") == 0) {
      pushed = true;
      ++parameters_;
      piece.parameter = static_cast<int8_t>(text_[at + 2] - '1');
      piece.add = static_cast<int8_t>(add);
      endPiece(at + 5);
      at += 4;
    } else {
      direct_ = false;  // padding, or a form of the terminfo layer's own
    }
  }
  endPiece(text_.size());
  if (!direct_) {
    pieces_.clear();
    literalBytes_ = 0;
    parameters_ = 0;
  }
}

// A parameter not given is 0, as the terminfo layer has it.
int CapabilityFormat::Parameter(const Piece& piece, int first, int second) {
  const int given = piece.parameter == 0 ? first : second;
  return (given < 0 ? 0 : given) + piece.add;
}

const std::string& CapabilityFormat::Formatted(int first, int second) const {
  // Going through uint32_t keeps a negative `second` from sign-extending over `first`: (5, -1)
  // gives 00000005FFFFFFFFh.
  const uint64_t key =
      (static_cast<uint64_t>(static_cast<uint32_t>(first)) << 32) | static_cast<uint32_t>(second);
  const auto found = formatted_.find(key);
  if (found != formatted_.end()) return found->second;
  const char* text =
      second < 0 ? tiparm(text_.c_str(), first) : tiparm(text_.c_str(), first, second);
  // tiparm's buffer is reused by its next call, so a copy is kept; references to map elements
  // survive later insertions.
  return formatted_.emplace(key, WithoutPadding(text != nullptr ? text : "")).first->second;
}

size_t CapabilityFormat::Length(int first, int second) const {
  if (!direct_) return Formatted(first, second).size();
  size_t length = literalBytes_;
  for (const Piece& piece : pieces_) {
    if (piece.parameter >= 0) length += Digits(Parameter(piece, first, second));
  }
  return length;
}

void CapabilityFormat::AppendTo(std::string& out, int first, int second) const {
  if (!direct_) {
    out += Formatted(first, second);
    return;
  }
  for (const Piece& piece : pieces_) {
    out.append(text_, piece.start, piece.length);
    if (piece.parameter >= 0) AppendDecimal(Parameter(piece, first, second), out);
  }
}

}  // namespace terminal
