// A terminfo capability that takes numbers (cup, hpa, setaf...), ready to be
// filled in many times an update. Most entries write their cursor motions
// as plain text around decimal parameters ("\E[%i%p1%d;%p2%dH"): those are
// formatted here, and their lengths known without formatting, which lets
// the screen writer weigh a dozen ways to move for each move it makes. Any
// other form (conditionals, arithmetic, %c) goes through the terminfo layer
// once for each set of parameters and is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace terminal {

// `text` without its padding ($<5>, $<2*/>): that is for terminals of the past.
std::string WithoutPadding(const char* text);

class CapabilityFormat {
 public:
  CapabilityFormat() = default;
  // `text` as the entry holds it, padding already taken out; empty where
  // the entry lacks the capability.
  explicit CapabilityFormat(std::string text);

  bool Present() const { return !text_.empty(); }
  // The capability with its parameters filled in, padding taken out; one
  // parameter where `second` is negative. The bytes are what tiparm gives.
  size_t Length(int first, int second = -1) const;
  void AppendTo(std::string& out, int first, int second = -1) const;
  // No filling-in is shorter than this (0 where the form is not known here).
  size_t LeastLength() const { return direct_ ? literalBytes_ + parameters_ : 0; }
  // Whether the form is one formatted here (else: through the terminfo layer).
  bool Direct() const { return direct_; }

 private:
  // Literal text, then a decimal parameter (none after the last piece).
  struct Piece {
    uint16_t start = 0;  // of the literal in text_
    uint16_t length = 0;
    int8_t parameter = -1;  // 0 or 1; -1: no parameter follows
    int8_t add = 0;         // what %i adds to it
  };
  static int Parameter(const Piece& piece, int first, int second);
  const std::string& Formatted(int first, int second) const;

  std::string text_;
  bool direct_ = false;
  std::vector<Piece> pieces_;
  size_t literalBytes_ = 0;
  size_t parameters_ = 0;
  mutable std::unordered_map<uint64_t, std::string> formatted_;
};

}  // namespace terminal
