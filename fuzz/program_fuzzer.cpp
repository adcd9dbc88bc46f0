// The whole program on the emulated PC, as docview-sim runs it: a document,
// a key script, a screen, a video mode, options, printer answers and a
// memory limit, all from the input. Besides what the sanitizers catch, a run
// must never store into video memory outside the visible screen (the viewer
// loop itself faults when its top line leaves the document), and it must end
// once the Esc keys the script closes with have arrived.
//
// The scripted keyboard always has the script's next key ready, and
// printing reads every key that is ready (an Esc stops it): behind the
// closing keys no printout gets past its first byte. So an input may leave
// them out; that run ends when the keys run out, and only the other
// properties are checked.
//
// Input, front to back (bytes past the end read as 0):
//   columns (1 + b % 255), rows (2 + b % 99), option flags (see kFlag...),
//   run flags (bit 0: no closing keys; bit 1: the next byte is the console
//   attribute in force at start), that attribute, tab width, port digit,
//   adapter (character height or no font services),
//   memory limit (a word, in units of 2 bytes), repeat selector,
//   printer status answers (count % 5, then the bytes), printer write
//   answers (the same), key count, the keys (see AppendKey), and the rest:
//   the document body.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "docview-sim/sim.h"
#include "fuzz_support.h"
#include "platform/pc_facts.h"
#include "support/hex.h"

namespace {

using fuzz_support::Bytes;

constexpr uint8_t kFlagMonochromeMode = 0x01;  // video mode 7, else 3
constexpr uint8_t kFlagFontOff = 0x02;         // /g
constexpr uint8_t kFlagMonochrome = 0x04;      // /m
constexpr uint8_t kFlagTabWidth = 0x08;        // /t<n>
constexpr uint8_t kFlagPrinterPort = 0x10;     // /lpt<n>
constexpr uint8_t kFlagMemoryLimit = 0x20;
constexpr uint8_t kFlagEmbedded = 0x40;  // no file named: the document is the program's own file
constexpr uint8_t kFlagAdapter = 0x80;   // another character height, or no font services

// Keys that end every script: more than the deepest nesting of what reads
// the keyboard (a dialog or a printout over the viewer loop) could take.
constexpr int kClosingEscapes = 8;

// The named keys of the PC and, after them, a snap.
constexpr size_t kNamedKeyCount = pc::kNamedKeys.size() + 1;

// Typed characters beyond ASCII: the Polish letters, some that only the ROM
// font draws, and some that no glyph draws.
constexpr char32_t kTypedCharacters[] = U"ĄĆĘŁŃÓŚŻŹąćęłńóśżźñüé░│┌€中";
constexpr size_t kTypedCharacterCount = sizeof kTypedCharacters / sizeof kTypedCharacters[0] - 1;

std::string HexByte(uint8_t byte) {
  return testing_support::Hex(&byte, 1);
}

// One key of the script:
//   op 00h-7Fh   a named key (or a snap)
//   op 80h-9Fh   a plain key, the next byte
//   op A0h-BFh   an extended key, the next byte its scan code
//   op C0h-FFh   typed text of 1 + op % 16 characters, each a byte: ASCII
//                as itself, 80h and up one of kTypedCharacters
void AppendKey(Bytes& in, std::string& script) {
  const uint8_t op = in.Byte();
  if (op < 0x80) {
    const size_t named = op % kNamedKeyCount;
    script += named < pc::kNamedKeys.size() ? pc::kNamedKeys[named].name : "snap";
  } else if (op < 0xA0) {
    script += "0x" + HexByte(in.Byte());
  } else if (op < 0xC0) {
    script += "ext:0x" + HexByte(in.Byte());
  } else {
    std::u32string text;
    const int length = 1 + op % 16;
    for (int i = 0; i < length; ++i) {
      const uint8_t byte = in.Byte();
      text.push_back(byte < 0x80 ? char32_t{byte}
                                 : kTypedCharacters[(byte - 0x80) % kTypedCharacterCount]);
    }
    script += '"';
    for (const char character : sim::Utf8(text)) {
      if (character == '"' || character == '\\') script += '\\';
      script += character;
    }
    script += '"';
  }
  script += ' ';
}

std::string AnswerList(Bytes& in) {
  const int count = in.Byte() % 5;
  std::string list;
  for (int i = 0; i < count; ++i) {
    if (i > 0) list += ',';
    list += HexByte(in.Byte());
  }
  return list.empty() ? "90" : list;
}

std::string Describe(const sim::SimOptions& options, const sim::SimResult& result) {
  std::string text = "screen " + std::to_string(options.adapter.columns) + "x" +
                     std::to_string(options.adapter.rows) + " mode " +
                     std::to_string(options.adapter.mode) + ", arguments:";
  for (const std::string& argument : options.programArguments) text += " " + argument;
  text += "\n  keys: " + options.keys;
  text += "\n  ended: " + std::string(result.keysExhausted ? "keys exhausted" : "exit") +
          ", offscreen writes: " + std::to_string(result.offscreenWrites);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  sim::SimOptions options;
  options.adapter.columns = static_cast<uint16_t>(1 + in.Byte() % 255);
  options.adapter.rows = static_cast<uint16_t>(2 + in.Byte() % 99);
  const uint8_t flags = in.Byte();
  const uint8_t runFlags = in.Byte();
  const bool closingKeys = (runFlags & 1) == 0;
  const uint8_t attribute = in.Byte();
  if ((runFlags & 2) != 0) options.attribute = attribute;
  const uint8_t tabWidth = in.Byte();
  const uint8_t portDigit = in.Byte();
  const uint8_t adapter = in.Byte();
  const uint16_t memoryUnits = in.Word();
  const uint8_t repeat = in.Byte();
  options.printerStatus = AnswerList(in);
  options.printerWrite = AnswerList(in);
  // Without the closing keys nothing would stop a printer that is out of
  // paper for ever (a wait for paper or Esc, as it should be): in the end
  // this one takes every byte.
  if (!closingKeys) options.printerWrite += ",90";
  const int keyCount = in.Byte();
  for (int i = 0; i < keyCount; ++i) AppendKey(in, options.keys);
  if (closingKeys) {
    for (int i = 0; i < kClosingEscapes; ++i) options.keys += "Esc ";
  }
  const std::string document = fuzz_support::Repeated(in.Rest(), repeat);

  options.adapter.mode = (flags & kFlagMonochromeMode) != 0 ? 7 : 3;
  if ((flags & kFlagAdapter) != 0) {
    if (adapter % 4 == 0) {
      // A CGA or MDA: no font services, and always 25 rows.
      options.adapter.fontServices = false;
      options.adapter.rows = 25;
    } else {
      constexpr uint16_t kHeights[] = {8, 14, 16};
      options.adapter.charHeight = adapter % 4 == 1 ? static_cast<uint16_t>(1 + adapter / 4 % 32)
                                                    : kHeights[adapter / 4 % 3];
    }
  }
  if ((flags & kFlagFontOff) != 0) options.programArguments.emplace_back("/g");
  if ((flags & kFlagMonochrome) != 0) options.programArguments.emplace_back("/m");
  if ((flags & kFlagTabWidth) != 0) {
    options.programArguments.push_back("/t" + std::to_string(tabWidth));
  }
  if ((flags & kFlagPrinterPort) != 0) {
    options.programArguments.push_back("/lpt" +
                                       std::string(1, static_cast<char>('0' + portDigit % 10)));
  }
  if ((flags & kFlagMemoryLimit) != 0) options.memoryLimitBytes = uint32_t{memoryUnits} * 2;

  const std::string path =
      fuzz_support::ScratchDirectory() + ((flags & kFlagEmbedded) != 0 ? "/program" : "/doc.txt");
  fuzz_support::WriteFile(path, document);
  if ((flags & kFlagEmbedded) != 0) {
    options.executablePath = path;
  } else {
    options.programArguments.push_back(path);
  }

  std::string error;
  FUZZ_CHECK(sim::CheckKeyScript(options.keys, error), error + "\n  keys: " + options.keys);
  const sim::SimResult result = sim::RunSimulation(options);
  // DOCVIEW_FUZZ_SHOW=1 with an input file: what the input did.
  if (std::getenv("DOCVIEW_FUZZ_SHOW") != nullptr) {
    std::fprintf(stderr, "%s\n  exit %d, stdout %zu bytes, %zu pauses, %zu printer bytes\n",
                 Describe(options, result).c_str(), result.exitStatus.value_or(-1),
                 result.standardOutput.size(), result.pauses.size(), result.printerSent.size());
    for (const sim::Screen& screen : result.screens) {
      for (uint16_t row = 0; row < screen.rows; ++row) {
        std::fprintf(stderr, "  |%s|\n", screen.TextRow(row).c_str());
      }
    }
  }

  FUZZ_CHECK(result.offscreenWrites == 0, Describe(options, result));
  FUZZ_CHECK(result.keysExhausted != result.exitStatus.has_value(), Describe(options, result));
  if (closingKeys) FUZZ_CHECK(!result.keysExhausted, Describe(options, result));
  if (result.exitStatus) {
    FUZZ_CHECK(*result.exitStatus == 0 || *result.exitStatus == 254, Describe(options, result));
  }
  return 0;
}
