// The terminal front end's keys: bytes from the input arrive on a
// pseudo-terminal as a terminal would send them (escape sequences, UTF-8,
// control characters, broken sequences) and go through ncurses and the
// front end's translation, under one of several terminal descriptions and
// with one of several fonts loaded. Every key that comes out must be a key
// the program can take: a plain byte, or 0 followed by a scan code of the
// PC's extended keys, and Esc only as the Esc key itself. The same bytes,
// read as key codes and characters, also go straight to PcKeyForCode and
// PcKeyForCharacter, whose answers must keep their contracts.
//
// Input, front to back (bytes past the end read as 0):
//   terminal type (% kTerminalTypes), font (% kFonts), and the rest: the
//   bytes the terminal sends (at most kMostBytes of them).
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "fuzz_support.h"
#include "letters/font_loader.h"
#include "platform/emulated/font_catalogue.h"
#include "platform/emulated/machine.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/session.h"
#include "support/hex.h"
#include "support/machine_fixture.h"

namespace {

using fuzz_support::Bytes;

// Every type docview takes (it refuses one that cannot place the cursor).
constexpr const char* kTerminalTypes[] = {
    "xterm-256color",        "xterm", "screen", "tmux-256color", "linux", "vt220",
    "rxvt-unicode-256color", "ansi",
};
constexpr size_t kTerminalTypeCount = sizeof kTerminalTypes / sizeof kTerminalTypes[0];
constexpr size_t kMostBytes = 1024;  // well inside what a pty holds unread

// One of the PC's extended keys: a scan code that may follow a 0 byte.
bool IsExtendedScanCode(uint8_t scanCode) {
  for (const pc::NamedKey& key : pc::kNamedKeys) {
    if (key.character == 0 && key.scanCode == scanCode) return true;
  }
  return false;
}

std::string Show(const emu::KeyStroke& key) {
  return testing_support::HexKey(key.character, key.scanCode);
}

std::string Hex(const std::string& bytes) {
  return testing_support::Hex(bytes, " ");
}

// An adapter with the ROM font of a height, or with the viewer's letters
// loaded over it the way the program loads them, and the characters beyond
// ASCII that its printable codes draw.
struct Font {
  testing_support::QuietFrontend frontend;
  emu::Machine machine;
  std::unordered_set<char32_t> drawn;
  Font(uint16_t height, bool builtIn) : machine(Config(height), frontend) {
    if (builtIn) {
      emu::SetCurrentMachine(&machine);
      docview::LoadLetterFont(static_cast<int16_t>(height));
      emu::SetCurrentMachine(nullptr);
    }
    for (uint16_t code = 0x20; code < 0x100; ++code) {
      if (code != 0x7F) {
        drawn.insert(emu::GlyphCharacter(machine.adapter, static_cast<uint8_t>(code)));
      }
    }
  }
  static emu::AdapterConfig Config(uint16_t height) {
    emu::AdapterConfig config;
    config.charHeight = height;
    return config;
  }
};

// The front end's terminal code on a pseudo-terminal of one type. The
// program has one terminal; the fuzzer keeps one of each type open at once,
// so every terminal is probed before any is taken (a probe sets up a
// terminal description of its own, which ncurses would give to the screen
// taken last).
struct Terminal {
  int master = -1;
  int slave = -1;
  terminal::Session session;
  bool ready = false;

  explicit Terminal(const char* type) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return;
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    ready = terminal::ProbeTerminal(slave, type, session) == terminal::ProbeResult::Ok;
  }

  void Take() {
    ready = ready && terminal::TakeScreen(session);
    // Every byte is on the terminal before a key is read, so no sequence
    // waits on one still on its way; a lone Esc at the end need not wait
    // the real program's 25 ms for more.
    if (ready) set_escdelay(0);
  }

  size_t Unread() const {
    int count = 0;
    return ioctl(slave, FIONREAD, &count) == 0 && count > 0 ? static_cast<size_t>(count) : 0;
  }

  // What ncurses draws goes nowhere; a full pty would block it.
  void DropOutput() const {
    char sink[4096];
    while (read(master, sink, sizeof sink) > 0) {
    }
  }
};

// ncurses keeps bytes of its own once it has begun to match a sequence: take
// one thing back out to see whether any is left, and put it back if so.
bool NcursesHoldsInput() {
  wint_t value = 0;
  wtimeout(stdscr, 0);
  const int got = wget_wch(stdscr, &value);
  if (got == ERR) return false;
  if (got == KEY_CODE_YES) {
    ungetch(static_cast<int>(value));
  } else {
    unget_wch(static_cast<wchar_t>(value));
  }
  return true;
}

// A key the terminal gave: an extended key is one of the key map's (or
// Alt-X, which comes from ESC x), and a PC scan code at that.
void CheckStreamKey(const terminal::KeyMap& map, const emu::KeyStroke& key, const std::string& sent,
                    const char* type) {
  const std::string where = std::string(type) + ", sent " + Hex(sent) + ": key " + Show(key);
  if (key.character == 0) {
    bool mapped = key.scanCode == 0x2D;
    for (const terminal::KeyBinding& binding : map.bindings) {
      mapped = mapped || (binding.key.character == 0 && binding.key.scanCode == key.scanCode);
    }
    FUZZ_CHECK(mapped, "a key of the key map: " + where);
    FUZZ_CHECK(IsExtendedScanCode(key.scanCode), "an extended key of the PC: " + where);
  }
  if (key.character == 0x1B) FUZZ_CHECK(key.scanCode == 0x01, "Esc only as the Esc key: " + where);
}

void SendThroughTerminal(Terminal& term, const emu::Adapter& adapter, const std::string& bytes,
                         const char* type) {
  set_term(term.session.taken);
  if (!bytes.empty()) {
    FUZZ_CHECK(write(term.master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
               "the pty takes the bytes");
  }
  // The pty hands written bytes over to the terminal side a moment later.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (term.Unread() < bytes.size() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  FUZZ_CHECK(term.Unread() >= bytes.size(), "the bytes reach the terminal side");

  // Each read takes at least one byte or finds none: a bound that only a
  // translation that keeps returning without reading can pass.
  const size_t mostReads = 2 * bytes.size() + 8;
  size_t reads = 0;
  while (true) {
    const terminal::KeyEvent event =
        terminal::ReadKeyEvent(term.session.fd, term.session.keys, adapter, 0);
    ++reads;
    FUZZ_CHECK(reads <= mostReads,
               std::string(type) + ", sent " + Hex(bytes) + ": the keys never end");
    if (event.kind == terminal::KeyEventKind::Key) {
      // DOCVIEW_FUZZ_SHOW=1 with an input file: the keys it gives.
      if (std::getenv("DOCVIEW_FUZZ_SHOW") != nullptr) {
        std::fprintf(stderr, "%s ", Show(event.key).c_str());
      }
      CheckStreamKey(term.session.keys, event.key, bytes, type);
      continue;
    }
    FUZZ_CHECK(event.kind == terminal::KeyEventKind::None,
               std::string(type) + ", sent " + Hex(bytes) + ": neither a key nor nothing");
    if (term.Unread() == 0 && !NcursesHoldsInput()) break;
  }
  term.DropOutput();
}

// PcKeyForCharacter's contract, for any character but Esc.
void CheckCharacter(const Font& font, char32_t character) {
  const emu::Adapter& adapter = font.machine.adapter;
  emu::KeyStroke key;
  const bool found = terminal::PcKeyForCharacter(adapter, character, key);
  char where[96];
  std::snprintf(where, sizeof where, "U+%04X gives %s (%s)", static_cast<unsigned>(character),
                found ? Show(key).c_str() : "nothing", found ? "found" : "none");
  if (character < 0x80) {
    FUZZ_CHECK(found == (character != 0), where);
    if (!found) return;
    FUZZ_CHECK(key.character != 0, where);
    // The control keys keep their PC scan codes; everything else is typed
    // as itself.
    if (character == 0x7F) {
      FUZZ_CHECK(key.character == 0x08 && key.scanCode == 0x0E, where);
    } else {
      FUZZ_CHECK(key.character == character, where);
    }
    return;
  }
  // Beyond ASCII: the byte whose glyph draws it, never a control code.
  FUZZ_CHECK(found == (font.drawn.count(character) != 0), where);
  if (!found) return;
  FUZZ_CHECK(key.scanCode == 0 && key.character >= 0x20 && key.character != 0x7F, where);
  FUZZ_CHECK(emu::GlyphCharacter(adapter, key.character) == character, where);
}

void CheckCode(const terminal::KeyMap& map, int code) {
  emu::KeyStroke key;
  if (!terminal::PcKeyForCode(map, code, key)) return;
  const std::string where = "key code " + std::to_string(code) + " gives " + Show(key);
  FUZZ_CHECK(key.character != 0 || IsExtendedScanCode(key.scanCode), where);
  FUZZ_CHECK(key.character != 0x1B, where);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool localeSet = [] {
    terminal::UseUserLocale();
    return true;
  }();
  (void)localeSet;
  static std::vector<std::unique_ptr<Terminal>> terminals = [] {
    std::vector<std::unique_ptr<Terminal>> opened;
    for (const char* type : kTerminalTypes) opened.push_back(std::make_unique<Terminal>(type));
    for (size_t i = 0; i < opened.size(); ++i) {
      opened[i]->Take();
      FUZZ_CHECK(opened[i]->ready, std::string("a terminal of type ") + kTerminalTypes[i]);
    }
    return opened;
  }();
  static std::vector<std::unique_ptr<Font>> fonts = [] {
    std::vector<std::unique_ptr<Font>> loaded;
    for (const int height : {16, 14, 8}) {
      loaded.push_back(std::make_unique<Font>(static_cast<uint16_t>(height), false));
      loaded.push_back(std::make_unique<Font>(static_cast<uint16_t>(height), true));
    }
    return loaded;
  }();

  Bytes in(data, size);
  const size_t typeIndex = in.Byte() % kTerminalTypeCount;
  const Font& font = *fonts[in.Byte() % fonts.size()];
  const std::string bytes = in.Take(kMostBytes);
  Terminal& term = *terminals[typeIndex];

  SendThroughTerminal(term, font.machine.adapter, bytes, kTerminalTypes[typeIndex]);

  for (size_t at = 0; at + 3 <= bytes.size(); at += 3) {
    const auto value = static_cast<uint32_t>((static_cast<uint8_t>(bytes[at]) << 16) |
                                             (static_cast<uint8_t>(bytes[at + 1]) << 8) |
                                             static_cast<uint8_t>(bytes[at + 2]));
    const char32_t character = value % 0x110000;
    if (character != 0x1B) CheckCharacter(font, character);
    CheckCode(term.session.keys, static_cast<int>(value & 0x3FFF));
  }
  return 0;
}
