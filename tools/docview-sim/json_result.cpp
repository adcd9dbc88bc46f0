// The run as one JSON object.
#include <string>

#include "docview-sim/sim.h"

namespace sim {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// High digit first and always two digits, so 0Ah gives 0A and a run of bytes can be split again
// without separators.
void AppendHexByte(std::string& out, uint8_t value) {
  out += kHex[value >> 4];
  out += kHex[value & 15];
}

// A JSON string of code points; with `escapeBytes`, the code points 80h to
// FFh (bytes of the program's output) as \u escapes.
void AppendString(std::string& out, const std::u32string& text, bool escapeBytes = false) {
  out += '"';
  for (const char32_t c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && (c < 0xA0 || (escapeBytes && c < 0x100)))) {
      out += "\\u00";
      AppendHexByte(out, static_cast<uint8_t>(c));
    } else {
      out += Utf8(std::u32string(1, c));
    }
  }
  out += '"';
}

// One string a row, two digits a cell. The cells lie row after row, so with 80 columns row 2
// starts at index 160; the vector must hold at least rows x columns bytes.
void AppendHexRows(std::string& out, const Screen& screen, const std::vector<uint8_t>& cells) {
  out += '[';
  for (uint16_t row = 0; row < screen.rows; ++row) {
    if (row > 0) out += ',';
    out += '"';
    for (uint16_t column = 0; column < screen.columns; ++column) {
      AppendHexByte(out, cells[size_t{row} * screen.columns + column]);
    }
    out += '"';
  }
  out += ']';
}

// Underline leaves the switch for the last return, so a name comes back on every path, even for a
// value outside the enumeration.
const char* ShapeName(pc::CursorShape shape) {
  switch (shape) {
    case pc::CursorShape::Hidden:
      return "hidden";
    case pc::CursorShape::Block:
      return "block";
    case pc::CursorShape::Underline:
      break;
  }
  return "underline";
}

// Built like ShapeName, with Rom as the name that also serves for a value outside the enumeration.
const char* FontSetName(emu::FontSet set) {
  switch (set) {
    case emu::FontSet::BuiltIn:
      return "built-in";
    case emu::FontSet::Other:
      return "other";
    case emu::FontSet::Rom:
      break;
  }
  return "rom";
}

// Needs an entry in text for each row, besides full cell vectors. The glyph bitmaps and the count
// of video stores are left out of the object.
void AppendScreen(std::string& out, const Screen& screen) {
  out += "{\"text\":[";
  for (uint16_t row = 0; row < screen.rows; ++row) {
    if (row > 0) out += ',';
    AppendString(out, screen.text[row]);
  }
  out += "],\"chars\":";
  AppendHexRows(out, screen, screen.characters);
  out += ",\"attrs\":";
  AppendHexRows(out, screen, screen.attributes);
  out += ",\"cursor\":{\"row\":" + std::to_string(screen.cursorRow) +
         ",\"col\":" + std::to_string(screen.cursorColumn) + ",\"shape\":\"" +
         ShapeName(screen.cursorShape) + "\"}";
  out += ",\"font\":{\"height\":" + std::to_string(screen.fontHeight) + ",\"set\":\"" +
         FontSetName(screen.fontSet) + "\"}}";
}

}  // namespace

// The first byte tells the length by its top bits and each later byte carries six bits of the code
// point: U+2502 becomes E2 94 82.
std::string Utf8(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string ToJson(const SimResult& result) {
  std::string out = "{\"exit\":";
  // The status is an optional: a run left for want of keys has none and gives null, which a reader
  // can tell from exit status 0.
  out += result.exitStatus ? std::to_string(*result.exitStatus) : "null";
  out += ",\"ended\":\"";
  out += result.keysExhausted ? "keys exhausted" : "exit";
  out += "\",\"stdout\":";
  std::u32string output;
  // Through uint8_t first, because char may be signed: byte E9h would otherwise widen to FFFFFFE9h
  // instead of the code point E9h.
  for (const char c : result.standardOutput) output.push_back(static_cast<uint8_t>(c));
  // With escapeBytes on, each output byte stays one code point below 100h, so a reader gets the
  // exact bytes back whatever their encoding.
  AppendString(out, output, true);
  out += ",\"screens\":[";
  for (size_t i = 0; i < result.screens.size(); ++i) {
    if (i > 0) out += ',';
    AppendScreen(out, result.screens[i]);
  }
  out += "],\"final\":";
  AppendScreen(out, result.final);
  out += ",\"printer\":{\"sent\":\"";
  for (const uint8_t byte : result.printerSent) AppendHexByte(out, byte);
  out += "\",\"ports\":[";
  for (size_t i = 0; i < result.printerPorts.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(result.printerPorts[i]);
  }
  out += "]},\"pauses\":[";
  for (size_t i = 0; i < result.pauses.size(); ++i) {
    if (i > 0) out += ',';
    out += "{\"ms\":" + std::to_string(result.pauses[i].milliseconds) + ",\"screen\":";
    AppendScreen(out, result.pauses[i].screen);
    out += '}';
  }
  out += "],\"bios\":[";
  for (size_t i = 0; i < result.biosCalls.size(); ++i) {
    if (i > 0) out += ',';
    // Interrupt, colon, then AX with its high byte first: interrupt 10h with AX 1130h gives
    // "10:1130".
    out += '"';
    AppendHexByte(out, result.biosCalls[i].interrupt);
    out += ':';
    AppendHexByte(out, pc::HighByte(result.biosCalls[i].ax));
    AppendHexByte(out, pc::LowByte(result.biosCalls[i].ax));
    out += '"';
  }
  out += "],\"offscreenWrites\":" + std::to_string(result.offscreenWrites) + "}\n";
  return out;
}

}  // namespace sim
