/*
 * Turns the text of a key script into a list of items: keystrokes, quoted text, snap marks and
 * screen sizes. ParseKeyScript walks the script with one position, `at`, which the quoted-text and
 * UTF-8 helpers move forward as they read. Words outside quotes are cut at blanks first and then
 * tried against each form in turn. The first error stops the parse with a message, and items found
 * before it stay in the caller's list.
 */
#include "docview-sim/key_script.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace sim {

namespace {

bool ParseHexByte(const std::string& text, uint8_t& value) {
  // The digits are tested one by one because strtoul would also take a sign or a blank. "0x1B"
  // gives 27.
  if (text.size() != 4 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X') ||
      !std::isxdigit(static_cast<unsigned char>(text[2])) ||
      !std::isxdigit(static_cast<unsigned char>(text[3]))) {
    return false;
  }
  value = static_cast<uint8_t>(std::strtoul(text.c_str() + 2, nullptr, 16));
  return true;
}

// Decodes one UTF-8 character at `at`; false on a malformed sequence.
bool DecodeUtf8(const std::string& text, size_t& at, char32_t& character) {
  // The caller guarantees that `at` is inside the text. The lead byte tells how many bytes follow,
  // each adding six bits: C5 82 starts as 5, then (5 << 6) | 2 makes U+0142.
  const auto lead = static_cast<uint8_t>(text[at]);
  int extra = 0;
  if (lead < 0x80) {
    character = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    character = lead & 0x1F;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    character = lead & 0x0F;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    character = lead & 0x07;
    extra = 3;
  } else {
    return false;
  }
  ++at;
  for (int i = 0; i < extra; ++i, ++at) {
    if (at >= text.size() || (static_cast<uint8_t>(text[at]) & 0xC0) != 0x80) return false;
    character = (character << 6) | (static_cast<uint8_t>(text[at]) & 0x3F);
  }
  return true;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A quoted text starting at `at` (on the opening quote); \" and \\ escape.
bool ParseQuoted(const std::string& script, size_t& at, std::u32string& text, std::string& error) {
  ++at;
  while (at < script.size() && script[at] != '"') {
    // The backslash is dropped and the next character taken literally, so \n stands for the letter
    // n and \" does not end the text.
    if (script[at] == '\\' && at + 1 < script.size()) ++at;
    char32_t character = 0;
    if (!DecodeUtf8(script, at, character)) {
      error = "key script: text is not UTF-8";
      return false;
    }
    text.push_back(character);
  }
  if (at >= script.size()) {
    error = "key script: text without its closing quote";
    return false;
  }
  ++at;
  return true;
}

constexpr const char* kResize = "resize:";

// "resize:COLUMNSxROWS", a size --cols and --rows could give.
bool ParseResize(const std::string& token, emu::ScreenSize& size) {
  const char* at = token.c_str() + std::strlen(kResize);
  char* end = nullptr;
  const unsigned long columns = std::strtoul(at, &end, 10);
  if (end == at || *end != 'x') return false;
  at = end + 1;
  const unsigned long rows = std::strtoul(at, &end, 10);
  // The separate limits come before the product, so it cannot overflow even when strtoul returns
  // ULONG_MAX.
  if (end == at || *end != '\0' || columns < 1 || columns > 255 || rows < 2 || rows > 256 ||
      rows * columns > 32768) {
    return false;
  }
  // The script names columns first, the structure rows first: "resize:132x50" becomes {50, 132}.
  size = {static_cast<uint16_t>(rows), static_cast<uint16_t>(columns)};
  return true;
}

}  // namespace

bool NamedKey(const std::string& name, emu::KeyStroke& key) {
  for (const pc::NamedKey& named : pc::kNamedKeys) {
    if (name == named.name) {
      key = {named.character, named.scanCode};
      return true;
    }
  }
  return false;
}

bool ParseKeyScript(const std::string& script, std::vector<ScriptItem>& items, std::string& error) {
  size_t at = 0;
  while (true) {
    while (at < script.size() && IsBlank(script[at])) ++at;
    if (at >= script.size()) return true;
    ScriptItem item;
    if (script[at] == '"') {
      item.kind = ScriptItem::Kind::Text;
      if (!ParseQuoted(script, at, item.text, error)) return false;
      items.push_back(item);
      // No blank is needed after a closing quote: "ab"Esc is a text and then a key. Esc"ab" is a
      // single unknown word.
      continue;
    }
    const size_t start = at;
    while (at < script.size() && !IsBlank(script[at])) ++at;
    const std::string token = script.substr(start, at - start);
    uint8_t byte = 0;
    if (token == "snap") {
      item.kind = ScriptItem::Kind::Snap;
    } else if (token.rfind(kResize, 0) == 0) {
      if (!ParseResize(token, item.size)) {
        error = "key script: '" + token +
                "' is not resize:COLUMNSxROWS of 1 to 255 columns, 2 to 256 rows and 32768 "
                "cells at most";
        return false;
      }
      item.kind = ScriptItem::Kind::Resize;
    } else if (NamedKey(token, item.key)) {
      item.kind = ScriptItem::Kind::Key;
    } else if (ParseHexByte(token, byte)) {
      // `kind` is already Key by default. A plain byte fills the character and leaves the scan
      // code 0; ext: does the reverse, so ext:0x3B gives {0, 59}.
      item.key = {byte, 0};
    } else if (token.rfind("ext:", 0) == 0 && ParseHexByte(token.substr(4), byte)) {
      item.key = {0, byte};
    } else {
      error = "key script: unknown token '" + token + "'";
      return false;
    }
    items.push_back(item);
  }
}

}  // namespace sim
