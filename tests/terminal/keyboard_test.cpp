// Key decoding: the bytes each kind of terminal sends for a key, decoded
// with the key map of that terminal's entry, must arrive as the PC key the
// program expects, however the bytes are cut into blocks; and on a real
// pseudo-terminal, a lone Esc must act at once and a burst of keys must
// come in one read.
#include "platform/terminal/keyboard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "letters/font_loader.h"
#include "platform/emulated/machine.h"
#include "support/hex.h"
#include "support/machine_fixture.h"

namespace {

// An adapter with the ROM font, or with the viewer's Polish letters loaded
// the way the program loads them.
class Adapter {
 public:
  explicit Adapter(bool builtInFont) : machine_(emu::AdapterConfig{}, frontend_) {
    if (!builtInFont) return;
    emu::SetCurrentMachine(&machine_);
    docview::LoadLetterFont(16);
    emu::SetCurrentMachine(nullptr);
  }
  const emu::Adapter& get() const { return machine_.adapter; }

 private:
  testing_support::QuietFrontend frontend_;
  emu::Machine machine_;
};

const terminal::KeyMap& MapOf(const std::string& type) {
  static std::map<std::string, terminal::KeyMap> maps;
  auto found = maps.find(type);
  if (found == maps.end()) {
    terminal::KeyMap map;
    EXPECT_TRUE(terminal::KeyMapOfType(type.c_str(), map)) << type;
    found = maps.emplace(type, std::move(map)).first;
  }
  return found->second;
}

std::string Show(const std::vector<emu::KeyStroke>& keys) {
  std::string shown;
  for (const emu::KeyStroke& key : keys) {
    shown += (shown.empty() ? "" : " ") + testing_support::HexKey(key.character, key.scanCode);
  }
  return shown.empty() ? "nothing" : shown;
}

// The keys `bytes` give, fed `piece` bytes at a time (all at once for 0),
// the keys taken after each block as far as the bytes decide them, and then
// the rest decided as it stands. Nothing may wait after that.
std::vector<emu::KeyStroke> Decode(const terminal::KeyMap& map, const emu::Adapter& adapter,
                                   std::string_view bytes, size_t piece) {
  terminal::KeyDecoder decoder(map);
  std::vector<emu::KeyStroke> keys;
  emu::KeyStroke key;
  for (size_t at = 0; at < bytes.size();) {
    const size_t count = piece == 0 ? bytes.size() : std::min(piece, bytes.size() - at);
    decoder.Feed(bytes.data() + at, count);
    at += count;
    while (decoder.Next(adapter, false, key)) keys.push_back(key);
  }
  while (decoder.Next(adapter, true, key)) keys.push_back(key);
  EXPECT_FALSE(decoder.Waiting());
  return keys;
}

// Decodes as one block and byte by byte: both must give `expected`.
void ExpectKeys(const std::string& type, const emu::Adapter& adapter, std::string_view bytes,
                const std::string& expected) {
  SCOPED_TRACE(type + " " + testing::PrintToString(std::string(bytes)));
  EXPECT_EQ(Show(Decode(MapOf(type), adapter, bytes, 0)), expected) << "in one block";
  EXPECT_EQ(Show(Decode(MapOf(type), adapter, bytes, 1)), expected) << "a byte at a time";
}

struct KeyCase {
  const char* terminal;
  const char* sent;
  const char* expected;  // PC keys as character:scan, or "nothing"
};

// Each terminal type with the bytes its own keyboard sends, and tmux's
// sequences under every type, since tmux sends the same whatever TERM says.
// clang-format off
constexpr KeyCase kKeyCases[] = {
    {"xterm-256color", "\x1b", "1B:01"},           // Esc alone
    {"xterm-256color", "\x1bx", "00:2D"},          // Alt-X
    {"xterm-256color", "\x1bX", "00:2D"},          // Alt-X with Shift or Caps Lock
    {"xterm-256color", "\x1b[99~", "nothing"},     // unknown: neither Esc nor its letters
    {"xterm-256color", "\x1b[99~ab", "61:00 62:00"},  // ...and only up to its final byte
    {"xterm-256color", "\x1b[1;3A", "nothing"},    // Alt-Up: no PC key of ours
    {"xterm-256color", "\x1b[1;2B", "nothing"},    // Shift-Down: the entry's, still none of ours
    {"xterm-256color", "\x1b[<0;12;5Mq", "71:00"},  // a mouse report, whole
    {"xterm-256color", "\x1bO5Pq", "71:00"},       // an unknown key in the SS3 form
    {"xterm-256color", "\x1b[\x1bOA", "00:48"},    // a sequence broken off by the next key
    {"xterm-256color", "\x1b[1;\x03", "03:00"},    // ...or by a control character
    {"xterm-256color", "\x1bO", "nothing"},        // cut short
    {"xterm-256color", "\x1bq", "nothing"},        // another Alt letter
    {"xterm-256color", "\x1b\r", "nothing"},       // Alt-Enter
    {"xterm-256color", "\x1b\xc4\x85", "nothing"},  // Alt with a letter beyond ASCII
    {"xterm-256color", "\x1b\x1b[15~", "1B:01 00:3F"},  // Esc and F5 in one read
    {"xterm-256color", "\x1b\x1b", "1B:01 1B:01"},
    {"xterm-256color", "\x1b\x1bx", "1B:01 00:2D"},
    {"xterm-256color", "\x1b\x7f", "1B:01 08:0E"},  // Esc and the entry's Backspace
    {"xterm-256color", "\r", "0D:1C"},             // Enter
    {"xterm-256color", "\x1bOM", "0D:1C"},         // keypad Enter
    {"xterm-256color", "\n", "0A:1C"},             // Ctrl+Enter
    {"xterm-256color", "\x7f", "08:0E"},           // Backspace
    {"xterm-256color", "\b", "08:0E"},             // Backspace as Ctrl-H
    {"xterm-256color", "\t", "09:0F"},             // Tab
    {"xterm-256color", "\x1b[Z", "00:0F"},         // Shift-Tab
    {"xterm-256color", "\x03\x1c\x1a", "03:00 1C:00 1A:00"},  // Ctrl-C, Ctrl-\, Ctrl-Z: keys
    {"xterm-256color", "aZ ", "61:00 5A:00 20:00"},
    {"xterm-256color", "\x1bOA\x1bOB\x1bOD\x1bOC", "00:48 00:50 00:4B 00:4D"},
    {"xterm-256color", "\x1b[A\x1b[B", "00:48 00:50"},  // arrows outside keypad mode
    {"xterm-256color", "\x1b[5~\x1b[6~", "00:49 00:51"},
    {"xterm-256color", "\x1bOH\x1bOF", "00:47 00:4F"},
    {"xterm-256color", "\x1b[1~\x1b[4~", "00:47 00:4F"},  // Home and End from tmux
    {"xterm-256color", "\x1b[2~\x1b[3~\x1b[3;5~", "00:52 00:53 00:93"},  // Ins, Del, Ctrl+Del
    {"xterm-256color", "\x1bOP\x1bOS\x1b[15~\x1b[21~", "00:3B 00:3E 00:3F 00:44"},  // F1 F4 F5 F10
    {"xterm-256color", "\x1b[23~\x1b[24~", "00:85 00:86"},  // F11, F12
    {"xterm-256color", "\x1b[1;2P\x1b[1;2S\x1b[21;2~", "00:54 00:57 00:5D"},  // Shift-F1, F4, F10
    {"xterm", "\x1bOw\x1bOy\x1bOq\x1bOs", "00:47 00:49 00:4F 00:51"},  // the keypad's corners
    {"xterm", "\x1bO2S\x1bOu", "00:57"},  // old xterms' Shift-F4; the keypad's middle: nothing
    {"screen", "\x1b[1;2S\x1b[3;5~", "00:57 00:93"},  // tmux's, though screen's entry lacks them
    {"screen", "\x1b[1~\x1b[4~\x1bOP\x1b[6~", "00:47 00:4F 00:3B 00:51"},
    {"tmux-256color", "\x1b[1;2S\x1b[1~\x1b[3;5~", "00:57 00:47 00:93"},
    {"linux", "\x1b[[A\x1b[[D\x1b[[E", "00:3B 00:3E 00:3F"},  // the console's F1, F4, F5
    {"linux", "\x1b[[Zq", "71:00"},  // not one of them, dropped whole
    {"linux", "\x1b[26~\x1b[23~", "00:57 00:54"},  // its Shift-F4 and Shift-F1
    {"linux", "\x1b[1~\x1b[4~\x1b[3~\x1b[A", "00:47 00:4F 00:53 00:48"},
    {"linux", "\x1b\t", "00:0F"},  // its Shift-Tab
    {"linux", "\x1a", "1A:00"},    // Ctrl-Z, though the entry names it a suspend key
    {"vt220", "\x1b[1~\x1b[4~", "00:47 00:4F"},  // Find and Select
    {"vt220", "\x1bOP\x1b[17~\b", "00:3B 00:40 08:0E"},
    {"vt220", "\x1b[28~\x1b[29~", "nothing"},  // Help and Do
    {"vt100", "\x1bOP\x1bOt\x1bOx\x1bOM", "00:3B 00:3F 00:44 0D:1C"},  // its keypad's F keys
    {"vt100", "\x1bOy", "nothing"},  // its F0
    {"rxvt-unicode-256color", "\x1b[7~\x1b[8~\x1b[11~\x1b[3^", "00:47 00:4F 00:3B 00:93"},
    {"rxvt-unicode-256color", "\x1b[3$a\x1bOb", "61:00"},  // Shift-Del ends at its $
    {"ansi", "\x1b[H\x1b[L\x1b[A\x1b[1~", "00:47 00:52 00:48 00:47"},
    // PuTTY sends F1-F4 as ESC O P..S, which its entries give the keypad's
    // NumLock, /, * and -: the function keys win.
    {"putty", "\x1bOP\x1bOQ\x1bOR\x1bOS", "00:3B 00:3C 00:3D 00:3E"},
    {"putty", "\x1b[11~\x1b[14~\x1bOlq", "00:3B 00:3E 71:00"},  // its own F1, F4; keypad +
    {"putty-256color", "\x1bOP\x1bOS", "00:3B 00:3E"},
    {"putty-sco", "\x1bOP\x1bOS\x1b[M\x1b[P", "00:3B 00:3E 00:3B 00:3E"},
};
// clang-format on

TEST(KeyDecoding, TerminalKeysArriveAsPcKeys) {
  const Adapter rom(false);
  for (const KeyCase& c : kKeyCases) ExpectKeys(c.terminal, rom.get(), c.sent, c.expected);
  // Ctrl+Space sends NUL, which no PC key gives.
  ExpectKeys("xterm-256color", rom.get(), std::string_view("a\0b", 3), "61:00 62:00");
}

// A sequence that never ends is dropped 256 bytes at a time, so that a
// paste cannot hold the keys back.
TEST(KeyDecoding, AnUnendingSequenceIsDroppedAtMostTwoHundredFiftySixBytesAtATime) {
  const Adapter rom(false);
  const std::string sent = "\x1b[" + std::string(300, '1') + "A";
  std::string expected;
  for (int i = 0; i < 300 + 2 - 256; ++i) expected += "31:00 ";
  ExpectKeys("xterm-256color", rom.get(), sent, expected + "41:00");
}

struct LetterCase {
  bool builtInFont;
  const char* typed;  // UTF-8, whole or broken
  const char* expected;
};

// A typed letter is the byte whose glyph shows it in the font loaded now;
// bytes that are no UTF-8 are dropped, and the letter after them stays.
// clang-format off
constexpr LetterCase kLetterCases[] = {
    {true, "ąŁżŹ", "A5:00 9D:00 BE:00 8D:00"},  // the Latin 2 codes of the built-in font
    {true, "ó", "A2:00"},
    {false, "ą", "nothing"},  // the ROM font has no ą
    {false, "ñä", "A4:00 84:00"},
    {false, "☺→", "nothing"},  // pictures of control codes would act as control keys
    {true, "€中😀", "nothing"},
    {true, "\xc4", "nothing"},                  // cut short
    {true, "\xc4" "a", "61:00"},                // broken off by an ASCII letter
    {true, "\xe2\x82" "ą", "A5:00"},             // by another letter
    {true, "\x85\xff\xfe" "ą", "A5:00"},         // a lone continuation byte, bytes never UTF-8
    {true, "\xc0\xb1\xe0\x80\xb1ą", "A5:00"},    // overlong forms of 1
    {true, "\xed\xa0\x80\xf4\x90\x80\x80ą", "A5:00"},  // a surrogate, beyond U+10FFFF
};
// clang-format on

TEST(KeyDecoding, TypedLettersBecomeTheBytesThatShowThem) {
  const Adapter rom(false);
  const Adapter latin2(true);
  for (const LetterCase& c : kLetterCases) {
    ExpectKeys("xterm-256color", c.builtInFont ? latin2.get() : rom.get(), c.typed, c.expected);
  }
}

// What may still begin something longer waits for more bytes; the rest is
// decided at once.
TEST(KeyDecoding, OnlyWhatMayGoOnWaits) {
  const Adapter rom(false);
  struct WaitCase {
    const char* sent;
    bool waits;
  };
  // clang-format off
  constexpr WaitCase kCases[] = {
      {"\x1b", true}, {"\x1b[", true}, {"\x1b[1;2", true}, {"\x1bO", true}, {"\x1bO2", true},
      {"\x1b[[", true}, {"\x1b[99", true}, {"\xc4", true}, {"\xf0\x9f\x98", true},
      {"a\x1b", true}, {"\x1b\xc4", true},
      {"a", false}, {"\x1b[A", false}, {"\x1bx", false}, {"\x1bq", false}, {"\x1b[99~", false},
      {"\xc4\x85", false}, {"\xff", false},
      {"\x1b[1\x03", false},  // broken off: Ctrl-C is not held back
  };
  // clang-format on
  for (const WaitCase& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.sent)));
    terminal::KeyDecoder decoder(MapOf("xterm-256color"));
    decoder.Feed(c.sent, std::strlen(c.sent));
    emu::KeyStroke key;
    while (decoder.Next(rom.get(), false, key)) {
    }
    EXPECT_EQ(decoder.Waiting(), c.waits);
  }
}

// The wait for more ran out on the bytes held then: what follows later is a
// key of its own, even where it would have completed a sequence.
TEST(KeyDecoding, BytesDecidedAsFinalStayDecided) {
  const Adapter rom(false);
  terminal::KeyDecoder decoder(MapOf("xterm-256color"));
  std::vector<emu::KeyStroke> keys;
  emu::KeyStroke key;
  decoder.Feed("a\x1b", 2);
  while (decoder.Next(rom.get(), true, key)) keys.push_back(key);  // the ESC among them
  decoder.Feed("b\x1b", 2);
  ASSERT_TRUE(decoder.Next(rom.get(), false, key));
  keys.push_back(key);
  EXPECT_TRUE(decoder.Waiting());  // the new ESC waits, as nothing has timed it out
  decoder.Feed("[A", 2);
  while (decoder.Next(rom.get(), false, key)) keys.push_back(key);
  EXPECT_EQ(Show(keys), "61:00 1B:01 62:00 00:48");

  // The ESC settled with a key still before it.
  terminal::KeyDecoder held(MapOf("xterm-256color"));
  keys.clear();
  held.Feed("a\x1b", 2);
  ASSERT_TRUE(held.Next(rom.get(), true, key));
  keys.push_back(key);
  EXPECT_FALSE(held.Waiting());
  held.Feed("[A", 2);
  while (held.Next(rom.get(), false, key)) keys.push_back(key);
  EXPECT_EQ(Show(keys), "61:00 1B:01 5B:00 41:00");
}

// Whatever a sequence looks like, the map decides it, and its beginning
// waits for the rest: an ESC and a letter, a control character.
TEST(KeyDecoding, SequencesOfAnyShapeComeFromTheMap) {
  const Adapter rom(false);
  terminal::KeyMap map;
  map.bindings.push_back(
      {"\x1b"
       "ab",
       true,
       {0, 0x3B}});
  map.bindings.push_back({"\x05\x06", true, {0, 0x3C}});
  map.bindings.push_back({"\x05\x07", false, {}});
  // clang-format off
  const KeyCase cases[] = {
      {"", "\x1b" "ab\x05\x06", "00:3B 00:3C"},
      {"", "\x1b" "ac", "63:00"},  // no such sequence: Alt-a of no use, then c
      {"", "\x05\x07\x05x", "05:00 78:00"},
      {"", "\x1b\x05\x06", "1B:01 00:3C"},  // Esc before a key of its own
  };
  // clang-format on
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.sent)));
    EXPECT_EQ(Show(Decode(map, rom.get(), c.sent, 0)), c.expected) << "in one block";
    EXPECT_EQ(Show(Decode(map, rom.get(), c.sent, 1)), c.expected) << "a byte at a time";
  }
}

// The entry's own sequence for a key wins over another key's alternate.
TEST(KeyMaps, TheEntrysKeysComeBeforeTheAlternates) {
  const auto keyOf = [](const terminal::KeyMap& map, std::string_view sequence) {
    for (const terminal::KeySequence& binding : map.bindings) {
      if (binding.sequence == sequence) {
        return binding.pcKey ? testing_support::HexKey(binding.key.character, binding.key.scanCode)
                             : std::string("no PC key");
      }
    }
    return std::string("unknown");
  };
  EXPECT_EQ(keyOf(MapOf("linux"), "\x1b[23~"), "00:54");  // its Shift-F1, elsewhere F11
  EXPECT_EQ(keyOf(MapOf("xterm-256color"), "\x1b[23~"), "00:85");
  EXPECT_EQ(keyOf(MapOf("xterm-256color"), "\x1b[1;5A"), "no PC key");  // an extended name's
  EXPECT_EQ(keyOf(MapOf("xterm-256color"), "\x1b[<"), "unknown");       // the mouse's prefix
  EXPECT_EQ(keyOf(MapOf("screen"), "\x1b[1;2S"), "00:57");              // an alternate
  terminal::KeyMap none;
  EXPECT_FALSE(terminal::KeyMapOfType("no-such-terminal-type", none));
}

// A pseudo-terminal in raw mode: what is written to the master reaches the
// slave as it would from a terminal's keyboard.
class RawPty {
 public:
  RawPty() {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    termios modes{};
    tcgetattr(slave_, &modes);
    cfmakeraw(&modes);
    tcsetattr(slave_, TCSANOW, &modes);
  }
  ~RawPty() {
    if (slave_ >= 0) close(slave_);
    CloseMaster();
  }
  RawPty(const RawPty&) = delete;
  RawPty& operator=(const RawPty&) = delete;

  bool ready() const { return slave_ >= 0; }
  int fd() const { return slave_; }
  bool Send(std::string_view bytes) const {
    return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // Written bytes reach the slave a moment later.
  bool Arrived(size_t count) const {
    for (int tries = 0; tries < 1000; ++tries) {
      if (Unread() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  size_t Unread() const {
    int count = 0;
    return ioctl(slave_, FIONREAD, &count) == 0 ? static_cast<size_t>(count) : 0;
  }
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// ESCDELAY as curses programs read it: milliseconds, the default for
// anything that is not a number in range.
TEST(ReadingKeys, EscDelayComesFromEscdelay) {
  const struct {
    const char* value;
    int delayMs;
  } kCases[] = {
      {nullptr, terminal::kDefaultEscDelayMs},
      {"", terminal::kDefaultEscDelayMs},
      {"0", 0},
      {"200", 200},
      {"10000", 10000},
      {"10001", terminal::kDefaultEscDelayMs},
      {"-5", terminal::kDefaultEscDelayMs},
      {"50ms", terminal::kDefaultEscDelayMs},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(terminal::EscDelayMs(c.value), c.delayMs) << (c.value != nullptr ? c.value : "unset");
  }
}

// Esc waits only for the rest of a possible sequence: the Esc delay, and
// nothing more.
TEST(ReadingKeys, EscArrivesAfterTheEscDelay) {
  constexpr int kEscDelayMs = 25;
  const Adapter rom(false);
  RawPty pty;
  ASSERT_TRUE(pty.ready());
  terminal::KeyDecoder decoder(MapOf("xterm-256color"));
  std::vector<double> delaysMs;
  for (int press = 0; press < 5; ++press) {
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(pty.Send("\x1b"));
    terminal::KeyEvent event;
    while (event.kind != terminal::KeyEventKind::Key &&
           std::chrono::steady_clock::now() - sent < std::chrono::seconds(1)) {
      event = terminal::ReadKeyEvent(pty.fd(), decoder, rom.get(), 100, kEscDelayMs);
    }
    EXPECT_EQ(testing_support::HexKey(event.key.character, event.key.scanCode), "1B:01");
    delaysMs.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
  }
  std::sort(delaysMs.begin(), delaysMs.end());
  RecordProperty("medianEscDelayUs", static_cast<int>(delaysMs[2] * 1000));
  EXPECT_LT(delaysMs[2], kEscDelayMs + 25.0) << "median Esc delay";
}

// Keys typed in one burst are taken in one read, and the keys after the
// first come out of the decoder without another.
TEST(ReadingKeys, ABurstOfKeysIsOneRead) {
  const Adapter rom(false);
  RawPty pty;
  ASSERT_TRUE(pty.ready());
  terminal::KeyDecoder decoder(MapOf("xterm-256color"));
  const std::string burst = "ab\x1b[A\xc3\xb1\x1bOP";
  ASSERT_TRUE(pty.Send(burst));
  ASSERT_TRUE(pty.Arrived(burst.size()));
  const terminal::KeyEvent first = terminal::ReadKeyEvent(pty.fd(), decoder, rom.get(), 100);
  ASSERT_EQ(first.kind, terminal::KeyEventKind::Key);
  EXPECT_EQ(pty.Unread(), 0U);
  std::vector<emu::KeyStroke> keys = {first.key};
  emu::KeyStroke key;
  while (decoder.Next(rom.get(), false, key)) keys.push_back(key);
  EXPECT_EQ(Show(keys), "61:00 62:00 00:48 A4:00 00:3B");
}

// The rest of a sequence that comes within the Esc delay completes it;
// a read that finds the terminal gone is a hang-up.
TEST(ReadingKeys, ASequenceCutBetweenReadsIsOneKey) {
  const Adapter rom(false);
  RawPty pty;
  ASSERT_TRUE(pty.ready());
  terminal::KeyDecoder decoder(MapOf("xterm-256color"));
  EXPECT_EQ(terminal::ReadKeyEvent(pty.fd(), decoder, rom.get(), 10).kind,
            terminal::KeyEventKind::None);
  ASSERT_TRUE(pty.Send("\x1b[1;2"));
  ASSERT_TRUE(pty.Arrived(5));
  std::thread rest([&pty] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pty.Send("S");
  });
  const terminal::KeyEvent event = terminal::ReadKeyEvent(pty.fd(), decoder, rom.get(), 100);
  rest.join();
  ASSERT_EQ(event.kind, terminal::KeyEventKind::Key);
  EXPECT_EQ(testing_support::HexKey(event.key.character, event.key.scanCode), "00:57");

  pty.CloseMaster();
  EXPECT_EQ(terminal::ReadKeyEvent(pty.fd(), decoder, rom.get(), 100).kind,
            terminal::KeyEventKind::Hangup);
}

}  // namespace
