// docview-sim: one whole program run on the emulated PC, driven by a key
// script, with everything a test needs to know about it afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/emulated/machine.h"
#include "platform/emulated/standard_names.h"

namespace sim {

// Every field goes into run_trace's DescribeRun: a new one must too.
struct SimOptions {
  emu::AdapterConfig adapter;
  std::string executablePath;  // empty: docview-sim's own file
  uint8_t attribute = 0x07;    // console attribute in force at start
  std::string keys;            // the key script
  std::string printerStatus = "90";
  std::string printerWrite = "90";
  uint32_t memoryLimitBytes = 640 * 1024;
  // --standard: the letter standard of the documents; none: bytes as stored
  std::optional<emu::StandardChoice> documentStandard;
  std::string pngPrefix;                      // empty: no pictures
  std::string outPath;                        // empty: standard output
  std::vector<std::string> programArguments;  // after the program name
};

struct Screen {
  uint16_t rows = 0;
  uint16_t columns = 0;
  std::vector<uint8_t> characters;  // rows x columns
  std::vector<uint8_t> attributes;
  std::vector<std::u32string> text;  // a row each, as the glyphs draw it
  uint16_t cursorRow = 0;
  uint16_t cursorColumn = 0;
  pc::CursorShape cursorShape = pc::CursorShape::Underline;
  uint16_t fontHeight = 16;
  emu::FontSet fontSet = emu::FontSet::Rom;
  std::vector<uint8_t> glyphs;  // the character generator, 256 x 32 bytes
  uint32_t videoStores = 0;     // the program's video memory stores so far

  uint8_t CharacterAt(uint16_t row, uint16_t column) const;
  uint8_t AttributeAt(uint16_t row, uint16_t column) const;
  std::string TextRow(uint16_t row) const;  // UTF-8
};

struct PauseRecord {
  uint16_t milliseconds = 0;
  Screen screen;
};

struct SimResult {
  std::optional<int> exitStatus;  // none when the keys ran out
  bool keysExhausted = false;
  std::string standardOutput;
  std::vector<Screen> screens;  // one a snap
  Screen final;
  std::vector<uint8_t> printerSent;
  std::vector<uint16_t> printerPorts;
  std::vector<PauseRecord> pauses;
  std::vector<emu::BiosCall> biosCalls;
  uint32_t offscreenWrites = 0;
};

// Reads docview-sim's command line; false with `error` set when it is wrong.
bool ParseCommandLine(int argc, const char* const* argv, SimOptions& options, std::string& error);

// Checks a key script or an answer list without running anything.
bool CheckKeyScript(const std::string& script, std::string& error);
bool ParseAnswerList(const std::string& list, std::vector<uint8_t>& answers, std::string& error);

// Runs the program once. The options must have passed the checks above.
SimResult RunSimulation(const SimOptions& options);

std::string ToJson(const SimResult& result);
std::string Utf8(const std::u32string& text);

// Writes every snap, then the final screen, as PREFIX-1.png, PREFIX-2.png...
bool WritePictures(const SimResult& result, const std::string& prefix, std::string& error);

}  // namespace sim
