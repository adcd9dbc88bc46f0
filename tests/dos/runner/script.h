// A scenario as the driver writes it for the runner (NAME.SCR): how to set
// the machine up, the program and its command tail, the printer's answers
// and the keys. All numbers little-endian.
//
//   "DVS1", flags (u8), start attribute (u8), memory to leave the program
//   in paragraphs (u16, 0: all there is),
//   status answers: count (u16), bytes; write answers: count (u16), bytes,
//   program: length (u8), bytes; command tail: length (u8), bytes,
//   items: count (u16), then kind (u8), character (u8), scan code (u8) each.
#pragma once

#include <cstdint>

namespace runner {

enum ScriptFlags : uint8_t {
  kOldKeyboard = 0x01,    // clear 0040:0096 bit 4: only int 16h 00h/01h
  kNoWaitService = 0x02,  // int 15h AH=86h answers "not supported"
  kFiftyRows = 0x04,      // int 10h AX=1112h after the mode set
  kWideMode = 0x10,       // the S3's text mode 55h (132 x 25) after the mode set
  kBreakTest = 0x08,      // at the first key request, int 23h and int 24h as DOS calls them
  kDiskErrorTest = 0x20,  // opening ZEPSUTY.TXT meets a disk error, as DOS would report it
};

enum class ItemKind : uint8_t { Key = 0, Snap = 1, GreyKey = 2 };

struct Item {
  ItemKind kind;
  uint8_t character;
  uint8_t scanCode;
};

// An answer list: each answer in turn, the last one for ever after.
struct Answers {
  const uint8_t* values = nullptr;
  uint16_t count = 0;
  uint16_t next = 0;

  uint8_t Take() {
    const uint8_t value = values[next];
    if (next + 1 < count) ++next;
    return value;
  }
  bool AtLast() const { return next + 1 >= count; }
};

struct Script {
  uint8_t flags = 0;
  uint8_t startAttribute = 0x07;
  uint16_t memoryParagraphs = 0;
  Answers status;
  Answers writes;
  char program[80] = {};
  uint8_t commandTail[128] = {};  // DOS form: length, text, CR
  const Item* items = nullptr;
  uint16_t itemCount = 0;
};

// Reads NAME.SCR; false when it is missing or malformed.
bool LoadScript(const char* path, Script& script);

}  // namespace runner
