// Key translation through ncurses on a pseudo-terminal: the bytes each kind
// of terminal sends for a key, decoded under that terminal's description,
// must arrive as the PC key the program expects.
#include "platform/terminal/keyboard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "letters/font_loader.h"
#include "platform/emulated/machine.h"
#include "platform/terminal/session.h"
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

// The front end's terminal code on a pseudo-terminal of type `type`.
class PtyTerminal {
 public:
  explicit PtyTerminal(const char* type) {
    terminal::UseUserLocale();  // as docview does first
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    ready_ = terminal::ProbeTerminal(slave_, type, session_) == terminal::ProbeResult::Ok &&
             terminal::TakeScreen(session_);
  }
  ~PtyTerminal() {
    terminal::GiveBackScreen(session_);
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  bool ready() const { return ready_; }
  bool Send(const std::string& bytes) const {
    return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // Every PC key that arrives until the terminal has been quiet for a while.
  std::vector<emu::KeyStroke> Keys(const emu::Adapter& adapter) const {
    std::vector<emu::KeyStroke> keys;
    // Longer than ncurses waits within a sequence, so nothing split is missed.
    constexpr int kQuietMs = 60;
    while (true) {
      const terminal::KeyEvent event =
          terminal::ReadKeyEvent(session_.fd, session_.keys, adapter, kQuietMs);
      if (event.kind == terminal::KeyEventKind::Key) {
        keys.push_back(event.key);
      } else if (event.kind != terminal::KeyEventKind::None || !Pending()) {
        break;
      }
    }
    return keys;
  }
  int fd() const { return session_.fd; }
  // Whether bytes wait unread on the terminal (a dropped sequence reads as
  // no key, with more behind it).
  bool Pending() const {
    pollfd waiting = {session_.fd, POLLIN, 0};
    return poll(&waiting, 1, 0) > 0;
  }
  const terminal::KeyMap& keys() const { return session_.keys; }

 private:
  int master_ = -1;
  int slave_ = -1;
  bool ready_ = false;
  terminal::Session session_;
};

std::string Show(const std::vector<emu::KeyStroke>& keys) {
  std::string shown;
  for (const emu::KeyStroke& key : keys) {
    shown += (shown.empty() ? "" : " ") + testing_support::HexKey(key.character, key.scanCode);
  }
  return shown.empty() ? "nothing" : shown;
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
    {"xterm-256color", "\x1b[1;3A", "nothing"},    // Alt-Up: no PC key of ours
    {"xterm-256color", "\x1bq", "nothing"},        // another Alt letter
    {"xterm-256color", "\x1b\x1b[15~", "1B:01 00:3F"},  // Esc and F5 in one read
    {"xterm-256color", "\x1b\x1b", "1B:01 1B:01"},
    {"xterm-256color", "\r", "0D:1C"},             // Enter
    {"xterm-256color", "\x7f", "08:0E"},           // Backspace
    {"xterm-256color", "\b", "08:0E"},             // Backspace as Ctrl-H
    {"xterm-256color", "\t", "09:0F"},             // Tab
    {"xterm-256color", "\x03\x1c\x1a", "03:00 1C:00 1A:00"},  // Ctrl-C, Ctrl-\, Ctrl-Z: keys
    {"xterm-256color", "aZ ", "61:00 5A:00 20:00"},
    {"xterm-256color", "\x1bOA\x1bOB\x1bOD\x1bOC", "00:48 00:50 00:4B 00:4D"},
    {"xterm-256color", "\x1b[A\x1b[B", "00:48 00:50"},  // arrows outside keypad mode
    {"xterm-256color", "\x1b[5~\x1b[6~", "00:49 00:51"},
    {"xterm-256color", "\x1bOH\x1bOF", "00:47 00:4F"},
    {"xterm-256color", "\x1b[1~\x1b[4~", "00:47 00:4F"},  // Home and End from tmux
    {"xterm-256color", "\x1b[2~\x1b[3~\x1b[3;5~", "00:52 00:53 00:93"},  // Ins, Del, Ctrl+Del
    {"xterm-256color", "\x1bOP\x1bOS\x1b[15~\x1b[21~", "00:3B 00:3E 00:3F 00:44"},  // F1 F4 F5 F10
    {"xterm-256color", "\x1b[1;2S", "00:57"},  // Shift-F4
    {"screen", "\x1b[1;2S\x1b[3;5~", "00:57 00:93"},  // tmux's, though screen's entry lacks them
    {"screen", "\x1b[1~\x1b[4~\x1bOP\x1b[6~", "00:47 00:4F 00:3B 00:51"},
    {"tmux-256color", "\x1b[1;2S\x1b[1~\x1b[3;5~", "00:57 00:47 00:93"},
    {"linux", "\x1b[[A\x1b[[D\x1b[[E", "00:3B 00:3E 00:3F"},  // the console's F1, F4, F5
    {"linux", "\x1b[26~\x1b[23~", "00:57 00:54"},  // its Shift-F4 and Shift-F1
    {"linux", "\x1b[1~\x1b[4~\x1b[3~\x1b[A", "00:47 00:4F 00:53 00:48"},
};
// clang-format on

TEST(KeyTranslation, TerminalKeysArriveAsPcKeys) {
  const Adapter rom(false);
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(std::string(c.terminal) + " " + testing::PrintToString(std::string(c.sent)));
    PtyTerminal pty(c.terminal);
    ASSERT_TRUE(pty.ready());
    ASSERT_TRUE(pty.Send(c.sent));
    EXPECT_EQ(Show(pty.Keys(rom.get())), c.expected);
  }
}

struct LetterCase {
  bool builtInFont;
  const char* typed;  // UTF-8
  const char* expected;
};

// A typed letter is the byte whose glyph shows it in the font loaded now.
// clang-format off
constexpr LetterCase kLetterCases[] = {
    {true, "ąŁżŹ", "A5:00 9D:00 BE:00 8D:00"},  // the Latin 2 codes of the built-in font
    {true, "ó", "A2:00"},
    {false, "ą", "nothing"},  // the ROM font has no ą
    {false, "ñä", "A4:00 84:00"},
    {false, "☺→", "nothing"},  // pictures of control codes would act as control keys
    {true, "€中", "nothing"},
};
// clang-format on

TEST(KeyTranslation, TypedLettersBecomeTheBytesThatShowThem) {
  const Adapter rom(false);
  const Adapter latin2(true);
  PtyTerminal pty("xterm-256color");
  ASSERT_TRUE(pty.ready());
  for (const LetterCase& c : kLetterCases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(pty.Send(c.typed));
    EXPECT_EQ(Show(pty.Keys(c.builtInFont ? latin2.get() : rom.get())), c.expected);
  }
}

// Esc must act at once for a person; ncurses holds it back only while it
// waits for the rest of a possible sequence.
TEST(KeyTranslation, EscArrivesWithinFiftyMilliseconds) {
  const Adapter rom(false);
  PtyTerminal pty("xterm-256color");
  ASSERT_TRUE(pty.ready());
  std::vector<double> delaysMs;
  for (int press = 0; press < 5; ++press) {
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(pty.Send("\x1b"));
    terminal::KeyEvent event;
    while (event.kind != terminal::KeyEventKind::Key &&
           std::chrono::steady_clock::now() - sent < std::chrono::seconds(1)) {
      event = terminal::ReadKeyEvent(pty.fd(), pty.keys(), rom.get(), 100);
    }
    EXPECT_EQ(event.key.character, 0x1B);
    delaysMs.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
  }
  std::sort(delaysMs.begin(), delaysMs.end());
  RecordProperty("medianEscDelayUs", static_cast<int>(delaysMs[2] * 1000));
  EXPECT_LT(delaysMs[2], 50.0) << "median Esc delay";
}

}  // namespace
