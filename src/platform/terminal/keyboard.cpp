#include "platform/terminal/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace terminal {

namespace {

constexpr emu::KeyStroke kEsc = {pc::key::kEsc, pc::scan::kEsc};
constexpr emu::KeyStroke kAltX = {0, pc::scan::kAltX};
constexpr char kEscape = '\x1b';

// Bytes of an unknown sequence dropped at most, so that a long paste
// cannot hold the program.
constexpr size_t kMaxDrained = 256;

// One read takes at most this much of what the terminal has sent.
constexpr size_t kReadBytes = 4096;

struct Utf8 {
  enum class Kind : uint8_t { More, Invalid, Valid };
  Kind kind = Kind::More;
  size_t length = 0;  // Invalid: the bytes to drop
  char32_t character = 0;
};

// What a UTF-8 lead byte says: how long its character is, the bits of the
// character it holds, and the range the byte after it must lie in.
struct Utf8Lead {
  size_t length = 0;  // 0: no lead byte
  char32_t bits = 0;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
};

// Overlong forms, surrogates and values past 10FFFFh are cut off by the
// second byte's range.
Utf8Lead LeadOf(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, lead & 0x1Fu, 0x80, 0xBF};
  if (lead >= 0xE0 && lead <= 0xEF) {
    return {3, lead & 0x0Fu, static_cast<uint8_t>(lead == 0xE0 ? 0xA0 : 0x80),
            static_cast<uint8_t>(lead == 0xED ? 0x9F : 0xBF)};
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return {4, lead & 0x07u, static_cast<uint8_t>(lead == 0xF0 ? 0x90 : 0x80),
            static_cast<uint8_t>(lead == 0xF4 ? 0x8F : 0xBF)};
  }
  return {};
}

// The UTF-8 character `bytes` begin with (the first byte 80h or above).
// Overlong forms, surrogates and values past 10FFFFh are invalid; a byte
// that breaks a character off is left for what follows.
Utf8 DecodeUtf8(std::string_view bytes, bool final) {
  const Utf8Lead lead = LeadOf(static_cast<uint8_t>(bytes[0]));
  if (lead.length == 0) return {Utf8::Kind::Invalid, 1, 0};
  char32_t character = lead.bits;
  for (size_t at = 1; at < lead.length; ++at) {
    if (at >= bytes.size()) {
      return final ? Utf8{Utf8::Kind::Invalid, at, 0} : Utf8{Utf8::Kind::More, 0, 0};
    }
    const auto byte = static_cast<uint8_t>(bytes[at]);
    if (byte < (at == 1 ? lead.low : 0x80) || byte > (at == 1 ? lead.high : 0xBF)) {
      return {Utf8::Kind::Invalid, at, 0};
    }
    character = (character << 6) | (byte & 0x3F);
  }
  return {Utf8::Kind::Valid, lead.length, character};
}

// How long the control sequence that `bytes` begin with (ESC [ or ESC O)
// is; 0 when it may go on past them. ESC [ takes parameters and
// intermediates (20h-3Fh) up to a final byte (40h-7Eh), the Linux console's
// ESC [ [ one byte more; ESC O parameters (30h-3Fh) and then one byte. A
// byte outside 20h-7Eh breaks the sequence off before it.
size_t UnknownSequenceLength(std::string_view bytes, bool final) {
  const bool ss3 = bytes[1] == 'O';
  const bool linuxKey = !ss3 && bytes.size() > 2 && bytes[2] == '[';
  for (size_t at = linuxKey ? 3 : 2; at < bytes.size() && at < kMaxDrained; ++at) {
    const auto byte = static_cast<uint8_t>(bytes[at]);
    if (byte < 0x20 || byte > 0x7E) return at;
    const bool parameter = ss3 ? byte >= 0x30 && byte <= 0x3F : byte <= 0x3F;
    if (linuxKey || !parameter) return at + 1;
  }
  if (bytes.size() >= kMaxDrained) return kMaxDrained;
  return final ? bytes.size() : 0;
}

}  // namespace

// --- KeyDecoder ----------------------------------------------------------------

struct KeyDecoder::Step {
  enum class Kind : uint8_t { More, Drop, Key, Character };
  Kind kind = Kind::More;
  size_t length = 0;  // the bytes it takes
  emu::KeyStroke key;
  char32_t character = 0;

  static Step Dropped(size_t length) { return {Kind::Drop, length, {}, 0}; }
  static Step Keyed(emu::KeyStroke key, size_t length) { return {Kind::Key, length, key, 0}; }
};

KeyDecoder::KeyDecoder(KeyMap map) : map_(std::move(map)), firstBytes_(256, false) {
  const auto before = [](const KeySequence& a, const KeySequence& b) {
    return a.sequence < b.sequence;
  };
  if (!std::is_sorted(map_.bindings.begin(), map_.bindings.end(), before)) {
    std::sort(map_.bindings.begin(), map_.bindings.end(), before);
  }
  for (const KeySequence& binding : map_.bindings) {
    firstBytes_[static_cast<uint8_t>(binding.sequence[0])] = true;
    longest_ = std::max(longest_, binding.sequence.size());
  }
}

KeyDecoder::Match KeyDecoder::Find(std::string_view bytes) const {
  Match match;
  if (bytes.empty() || !firstBytes_[static_cast<uint8_t>(bytes[0])]) return match;
  const auto before = [](const KeySequence& binding, std::string_view sequence) {
    return std::string_view(binding.sequence) < sequence;
  };
  for (size_t length = std::min(bytes.size(), longest_); length > 0 && match.binding == nullptr;
       --length) {
    const std::string_view head = bytes.substr(0, length);
    const auto found = std::lower_bound(map_.bindings.begin(), map_.bindings.end(), head, before);
    if (found != map_.bindings.end() && found->sequence == head) match.binding = &*found;
  }
  // Every sequence that goes on from `bytes` sorts right after them.
  auto next = std::lower_bound(map_.bindings.begin(), map_.bindings.end(), bytes, before);
  if (next != map_.bindings.end() && next->sequence == bytes) ++next;
  match.prefix = next != map_.bindings.end() && next->sequence.size() > bytes.size() &&
                 next->sequence.compare(0, bytes.size(), bytes) == 0;
  return match;
}

KeyDecoder::Step KeyDecoder::Decide(std::string_view bytes, bool final) const {
  const Match match = Find(bytes);
  if (match.prefix && !final) return {};
  if (match.binding != nullptr) {
    const size_t length = match.binding->sequence.size();
    return match.binding->pcKey ? Step::Keyed(match.binding->key, length) : Step::Dropped(length);
  }
  const auto first = static_cast<uint8_t>(bytes[0]);
  if (first == kEscape) return DecideAfterEscape(bytes, final);
  if (first < 0x80) return {Step::Kind::Character, 1, {}, first};
  const Utf8 utf8 = DecodeUtf8(bytes, final);
  switch (utf8.kind) {
    case Utf8::Kind::More:
      return {};
    case Utf8::Kind::Invalid:
      return Step::Dropped(utf8.length);
    case Utf8::Kind::Valid:
      break;
  }
  return {Step::Kind::Character, utf8.length, {}, utf8.character};
}

// What follows an ESC at once tells what it was: another key (Esc typed just
// before it), x (Alt-X, as terminals send Alt), [ or O: the rest of a
// sequence nobody here knows, which must not arrive as Esc and a row of
// letters, or another character (an Alt key the PC program has no use
// for). Only an ESC on its own, or before a key of its own, is the Esc key.
KeyDecoder::Step KeyDecoder::DecideAfterEscape(std::string_view bytes, bool final) const {
  if (bytes.size() == 1) return final ? Step::Keyed(kEsc, 1) : Step{};
  const char next = bytes[1];
  if (next == kEscape) return Step::Keyed(kEsc, 1);
  const Match after = Find(bytes.substr(1));
  if (after.prefix && !final) return {};
  if (after.binding != nullptr) return Step::Keyed(kEsc, 1);
  if (next == 'x' || next == 'X') return Step::Keyed(kAltX, 2);
  if (next == '[' || next == 'O') {
    const size_t length = UnknownSequenceLength(bytes, final);
    return length == 0 ? Step{} : Step::Dropped(length);
  }
  if (static_cast<uint8_t>(next) < 0x80) return Step::Dropped(2);
  const Utf8 utf8 = DecodeUtf8(bytes.substr(1), final);
  return utf8.kind == Utf8::Kind::More ? Step{} : Step::Dropped(1 + utf8.length);
}

// Bytes before settled_ had nothing after them when the wait for more ran
// out, so a key that begins there ends there too.
KeyDecoder::Step KeyDecoder::StepAt(size_t at) const {
  std::string_view bytes(held_);
  bytes.remove_prefix(at);
  if (at < settled_) return Decide(bytes.substr(0, settled_ - at), true);
  return Decide(bytes, false);
}

void KeyDecoder::Feed(const char* bytes, size_t count) {
  if (start_ > 0 && start_ >= held_.size() / 2) {
    held_.erase(0, start_);
    settled_ = settled_ > start_ ? settled_ - start_ : 0;
    start_ = 0;
  }
  held_.append(bytes, count);
}

bool KeyDecoder::Next(const emu::Adapter& adapter, bool final, emu::KeyStroke& key) {
  if (final) settled_ = held_.size();
  bool found = false;
  while (!found && start_ < held_.size()) {
    const Step step = StepAt(start_);
    if (step.kind == Step::Kind::More) break;
    start_ += step.length;
    if (step.kind == Step::Kind::Key) {
      key = step.key;
      found = true;
    } else if (step.kind == Step::Kind::Character) {
      found = typed_.KeyFor(adapter, step.character, key);
    }
  }
  if (start_ == held_.size()) {
    held_.clear();
    start_ = 0;
    settled_ = 0;
  }
  return found;
}

bool KeyDecoder::Waiting() const {
  for (size_t at = start_; at < held_.size();) {
    const Step step = StepAt(at);
    if (step.kind == Step::Kind::More) return true;
    at += step.length;
  }
  return false;
}

// --- Reading the terminal ----------------------------------------------------------

namespace {

enum class Got : uint8_t { Bytes, Nothing, Interrupted, Hangup };

// Waits at most `waitMs` for the terminal to send something and feeds all
// of it that one read takes; a wake on `wakeFd` ends the wait.
Got WaitAndRead(int fd, KeyDecoder& decoder, int waitMs, int wakeFd) {
  pollfd waiting[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  const int ready = poll(waiting, wakeFd >= 0 ? 2 : 1, waitMs);
  if (ready < 0) return Got::Interrupted;  // a signal to look at
  if (ready == 0) return Got::Nothing;
  if ((waiting[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return Got::Hangup;
  if ((waiting[0].revents & POLLIN) == 0) return Got::Interrupted;
  std::array<char, kReadBytes> bytes;
  const ssize_t count = read(fd, bytes.data(), bytes.size());
  if (count > 0) {
    decoder.Feed(bytes.data(), static_cast<size_t>(count));
    return Got::Bytes;
  }
  if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
    return Got::Interrupted;
  }
  return Got::Hangup;  // end of file, EIO: the terminal has gone
}

}  // namespace

int EscDelayMs(const char* value) {
  if (value == nullptr || *value == '\0') return kDefaultEscDelayMs;
  char* end = nullptr;
  errno = 0;
  const long delay = std::strtol(value, &end, 10);
  if (errno != 0 || *end != '\0' || delay < 0 || delay > kMostEscDelayMs) {
    return kDefaultEscDelayMs;
  }
  return static_cast<int>(delay);
}

KeyEvent ReadKeyEvent(int fd, KeyDecoder& decoder, const emu::Adapter& adapter, int waitMs,
                      int escDelayMs, int wakeFd) {
  KeyEvent event{KeyEventKind::Key, {}};
  if (decoder.Next(adapter, false, event.key)) return event;
  if (!decoder.Waiting()) {
    const Got got = WaitAndRead(fd, decoder, waitMs, wakeFd);
    if (got == Got::Hangup) return {KeyEventKind::Hangup, {}};
    if (got != Got::Bytes) return {};
    if (decoder.Next(adapter, false, event.key)) return event;
  }
  // The bytes end in what may go on (an ESC, a sequence the read cut): the
  // terminal sends the rest of a key at once, if there is a rest.
  while (decoder.Waiting()) {
    const Got got = WaitAndRead(fd, decoder, escDelayMs, -1);
    if (got == Got::Hangup) return {KeyEventKind::Hangup, {}};
    if (got == Got::Interrupted) return {};
    if (got == Got::Nothing) return decoder.Next(adapter, true, event.key) ? event : KeyEvent{};
    if (decoder.Next(adapter, false, event.key)) return event;
  }
  return {};
}

}  // namespace terminal
