// The terminal front end's keys: bytes from the input are what a terminal
// sends (escape sequences, UTF-8, control characters, broken sequences),
// decoded with the key map of one of several terminal types and with one of
// several fonts loaded. Every key that comes out must be a key the program
// can take: a plain byte, or 0 followed by a scan code of the PC's extended
// keys, and Esc only as the Esc key itself. The keys always end, and once
// the whole input is fed and decided as final nothing waits. The same bytes
// fed in pieces cut at fuzzed points give the same keys as one block. The
// bytes, read as characters, also go straight to emu::TypedKeys, whose
// answers must keep its contract.
//
// Input, front to back (bytes past the end read as 0):
//   terminal type (% kTerminalTypes), font (% kFonts), piece count (% 9:
//   0 for one block only), that many piece lengths (each byte + 1), and the
//   rest: the bytes the terminal sends (at most kMostBytes of them).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "fuzz_support.h"
#include "letters/font_loader.h"
#include "platform/emulated/font_catalogue.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/typed_keys.h"
#include "platform/terminal/keyboard.h"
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
constexpr size_t kMostBytes = 1024;
constexpr size_t kMostPieces = 8;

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

std::string Show(const std::vector<emu::KeyStroke>& keys) {
  std::string shown;
  for (const emu::KeyStroke& key : keys) shown += Show(key) + " ";
  return shown;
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

// A key the map may give: a plain byte, or an extended key of the PC, and
// Esc only as the Esc key.
bool IsPcKey(const emu::KeyStroke& key) {
  if (key.character == 0) return IsExtendedScanCode(key.scanCode);
  return key.character != 0x1B || key.scanCode == 0x01;
}

terminal::KeyMap MapOfType(const char* type) {
  terminal::KeyMap map;
  FUZZ_CHECK(terminal::KeyMapOfType(type, map), std::string("a terminal of type ") + type);
  for (const terminal::KeySequence& binding : map.bindings) {
    const std::string where =
        std::string(type) + ": " + Hex(binding.sequence) + " gives " + Show(binding.key);
    FUZZ_CHECK(!binding.sequence.empty() && binding.sequence != "\x1b", where);
    FUZZ_CHECK(!binding.pcKey || (IsPcKey(binding.key) && binding.key.character != 0x1B), where);
  }
  // In the decoder's order already, so that a decoder for each input need
  // not sort it again.
  std::sort(map.bindings.begin(), map.bindings.end(),
            [](const terminal::KeySequence& a, const terminal::KeySequence& b) {
              return a.sequence < b.sequence;
            });
  return map;
}

// A key the decoder gave: an extended key is one of the key map's (or
// Alt-X, which comes from ESC x), and a PC scan code at that.
void CheckKey(const terminal::KeyMap& map, const emu::KeyStroke& key, const std::string& sent,
              const char* type) {
  // Spelt out only for a failure: the input's bytes are many.
  const auto where = [&] {
    return std::string(type) + ", sent " + Hex(sent) + ": key " + Show(key);
  };
  if (key.character == 0) {
    bool mapped = key.scanCode == 0x2D;
    for (const terminal::KeySequence& binding : map.bindings) {
      mapped = mapped || (binding.pcKey && binding.key.character == 0 &&
                          binding.key.scanCode == key.scanCode);
    }
    FUZZ_CHECK(mapped, "a key of the key map: " + where());
  }
  FUZZ_CHECK(IsPcKey(key), "a key of the PC, Esc only as the Esc key: " + where());
}

bool Same(const std::vector<emu::KeyStroke>& a, const std::vector<emu::KeyStroke>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const emu::KeyStroke& x, const emu::KeyStroke& y) {
                      return x.character == y.character && x.scanCode == y.scanCode;
                    });
}

// The keys of `bytes` fed in pieces of `pieces` lengths in turn (one block
// when there are none), taken after each piece as far as the bytes decide
// them; `finalEachPiece` decides each piece as final, as if the Esc delay
// ran out after every one. Nothing may wait at the end.
std::vector<emu::KeyStroke> Decode(const terminal::KeyMap& map, const emu::Adapter& adapter,
                                   const std::string& bytes, const std::vector<size_t>& pieces,
                                   bool finalEachPiece, const char* type) {
  terminal::KeyDecoder decoder(map);
  std::vector<emu::KeyStroke> keys;
  emu::KeyStroke key;
  // Each key takes at least one byte: a bound that only a decoder that
  // keeps giving keys without taking bytes can pass.
  const auto take = [&](bool final) {
    while (decoder.Next(adapter, final, key)) {
      keys.push_back(key);
      FUZZ_CHECK(keys.size() <= bytes.size(),
                 std::string(type) + ", sent " + Hex(bytes) + ": the keys never end");
    }
  };
  size_t piece = 0;
  for (size_t at = 0; at < bytes.size();) {
    size_t count = bytes.size() - at;
    if (!pieces.empty()) count = std::min(count, pieces[piece++ % pieces.size()]);
    decoder.Feed(bytes.data() + at, count);
    at += count;
    take(finalEachPiece);
  }
  take(true);
  FUZZ_CHECK(!decoder.Waiting(), std::string(type) + ", sent " + Hex(bytes) + ": bytes still wait");
  return keys;
}

// TypedKeys' contract, for any character but Esc.
void CheckCharacter(const Font& font, char32_t character) {
  const emu::Adapter& adapter = font.machine.adapter;
  emu::KeyStroke key;
  emu::TypedKeys typed;
  const bool found = typed.KeyFor(adapter, character, key);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<terminal::KeyMap> maps = [] {
    std::vector<terminal::KeyMap> resolved;
    for (const char* type : kTerminalTypes) resolved.push_back(MapOfType(type));
    return resolved;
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
  std::vector<size_t> pieces(in.Byte() % (kMostPieces + 1));
  for (size_t& piece : pieces) piece = size_t{in.Byte()} + 1;
  const std::string bytes = in.Take(kMostBytes);
  const char* type = kTerminalTypes[typeIndex];
  const terminal::KeyMap& map = maps[typeIndex];
  const emu::Adapter& adapter = font.machine.adapter;

  const std::vector<emu::KeyStroke> keys = Decode(map, adapter, bytes, {}, false, type);
  // DOCVIEW_FUZZ_SHOW=1 with an input file: the keys it gives.
  if (std::getenv("DOCVIEW_FUZZ_SHOW") != nullptr) std::fprintf(stderr, "%s\n", Show(keys).c_str());
  for (const emu::KeyStroke& key : keys) CheckKey(map, key, bytes, type);
  if (!pieces.empty()) {
    const std::vector<emu::KeyStroke> inPieces = Decode(map, adapter, bytes, pieces, false, type);
    FUZZ_CHECK(Same(inPieces, keys), std::string(type) + ", sent " + Hex(bytes) + ": in pieces " +
                                         Show(inPieces) + "; whole " + Show(keys));
    for (const emu::KeyStroke& key : Decode(map, adapter, bytes, pieces, true, type)) {
      CheckKey(map, key, bytes, type);
    }
  }

  for (size_t at = 0; at + 3 <= bytes.size(); at += 3) {
    const auto value = static_cast<uint32_t>((static_cast<uint8_t>(bytes[at]) << 16) |
                                             (static_cast<uint8_t>(bytes[at + 1]) << 8) |
                                             static_cast<uint8_t>(bytes[at + 2]));
    const char32_t character = value % 0x110000;
    if (character != 0x1B) CheckCharacter(font, character);
  }
  return 0;
}
