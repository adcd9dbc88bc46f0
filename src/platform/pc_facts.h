// Facts of the PC that the viewer and every machine it runs on agree on: the
// keyboard's codes, the BIOS data area, the printer status bits, the text
// modes and their video segments. Constants only: this header defines no
// symbol, so including it costs a backend nothing.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

// --- Interrupts ---------------------------------------------------------------

constexpr uint8_t kVideoInterrupt = 0x10;
constexpr uint8_t kPrinterInterrupt = 0x17;

// --- BIOS functions -------------------------------------------------------------

// Int 10h functions (AH) that the viewer calls and every machine answers.
namespace video {
constexpr uint8_t kSetCursorType = 0x01;
constexpr uint8_t kSetCursorPosition = 0x02;
constexpr uint8_t kReadCursor = 0x03;
constexpr uint8_t kScrollUp = 0x06;
constexpr uint8_t kScrollDown = 0x07;
constexpr uint8_t kReadVideoMode = 0x0F;
constexpr uint8_t kCharacterGenerator = 0x11;  // AL chooses one of:
constexpr uint8_t kLoadUserFont = 0x00;
constexpr uint8_t kLoadUserFontAndProgram = 0x10;
constexpr uint8_t kFontInformation = 0x30;

// Cursor types (start line, end line) for function 01h: a colour adapter's
// cells have 8 scan lines to place the cursor in, a monochrome one's 14.
constexpr uint16_t kHiddenCursor = 0x2000;
constexpr uint16_t kColourUnderline = 0x0607;
constexpr uint16_t kColourBlock = 0x0007;
constexpr uint16_t kMonoUnderline = 0x0B0C;
constexpr uint16_t kMonoBlock = 0x000C;
}  // namespace video

// Int 17h functions (AH).
namespace printer {
constexpr uint8_t kSendByte = 0x00;
constexpr uint8_t kReadStatus = 0x02;
}  // namespace printer

// --- Memory -------------------------------------------------------------------

constexpr uint16_t kBiosDataSegment = 0x0040;
constexpr uint16_t kColourTextSegment = 0xB800;
constexpr uint16_t kMonoTextSegment = 0xB000;

// Text video modes the BIOS reports.
constexpr uint8_t kColourTextMode = 3;
constexpr uint8_t kMonoTextMode = 7;

// What a text mode can address: a row count the BIOS keeps in one byte
// (rows - 1), a column count in one byte, and one 64 KiB video segment.
constexpr uint16_t kMostTextRows = 256;
constexpr uint16_t kMostTextColumns = 255;
constexpr uint32_t kTextMemoryBytes = 0x10000;

// Offsets in the BIOS data area (segment 0040h).
namespace bda {
constexpr uint16_t kKeyboardHead = 0x1A;
constexpr uint16_t kKeyboardTail = 0x1C;
constexpr uint16_t kKeyboardBuffer = 0x1E;  // 16 words, to 3Dh
constexpr uint16_t kKeyboardBufferEnd = 0x3E;
constexpr uint16_t kVideoMode = 0x49;
constexpr uint16_t kColumns = 0x4A;          // word
constexpr uint16_t kPageSize = 0x4C;         // word, bytes
constexpr uint16_t kPageOffset = 0x4E;       // word
constexpr uint16_t kCursorPositions = 0x50;  // 8 words: column, row per page
constexpr uint16_t kCursorType = 0x60;       // word: end line, start line
constexpr uint16_t kActivePage = 0x62;
constexpr uint16_t kCrtcPort = 0x63;    // word
constexpr uint16_t kTimerTicks = 0x6C;  // double word, 18.2 a second
constexpr uint16_t kRowsMinusOne = 0x84;
constexpr uint16_t kCharHeight = 0x85;      // word
constexpr uint16_t kKeyboardFlags3 = 0x96;  // bit 4: an enhanced keyboard
}  // namespace bda

// --- Printer status (int 17h, AH after the call) ------------------------------

namespace printer {
constexpr uint8_t kTimeOut = 0x01;
constexpr uint8_t kIoError = 0x08;
constexpr uint8_t kSelected = 0x10;
constexpr uint8_t kOutOfPaper = 0x20;
constexpr uint8_t kAcknowledge = 0x40;
constexpr uint8_t kNotBusy = 0x80;
}  // namespace printer

// --- Keyboard -----------------------------------------------------------------

// Plain keys: the character a key read gives.
namespace key {
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kCtrlEnter = 0x0A;
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kDelete = 0x7F;  // a control code, never typed into a text
}  // namespace key

// Scan codes: what follows the 0 of an extended key, and the BIOS's second
// byte of every keystroke.
namespace scan {
constexpr uint8_t kEsc = 0x01;
constexpr uint8_t kBackspace = 0x0E;
constexpr uint8_t kTab = 0x0F;  // Shift-Tab as an extended key
constexpr uint8_t kEnter = 0x1C;
constexpr uint8_t kAltX = 0x2D;
constexpr uint8_t kF1 = 0x3B;  // F1 to F10 follow one another
constexpr uint8_t kF4 = 0x3E;
constexpr uint8_t kF5 = 0x3F;
constexpr uint8_t kF7 = 0x41;
constexpr uint8_t kF10 = 0x44;
constexpr uint8_t kHome = 0x47;
constexpr uint8_t kUp = 0x48;
constexpr uint8_t kPageUp = 0x49;
constexpr uint8_t kLeft = 0x4B;
constexpr uint8_t kRight = 0x4D;
constexpr uint8_t kEnd = 0x4F;
constexpr uint8_t kDown = 0x50;
constexpr uint8_t kPageDown = 0x51;
constexpr uint8_t kIns = 0x52;
constexpr uint8_t kDel = 0x53;
constexpr uint8_t kShiftF1 = 0x54;  // Shift-F1 to Shift-F10 follow one another
constexpr uint8_t kShiftF4 = 0x57;
constexpr uint8_t kShiftF10 = 0x5D;
constexpr uint8_t kF11 = 0x85;
constexpr uint8_t kF12 = 0x86;
constexpr uint8_t kCtrlDel = 0x93;
}  // namespace scan

// A key of the PC keyboard as the BIOS hands it over: the character (0 for
// an extended key) and the scan code.
struct NamedKey {
  const char* name;
  uint8_t character;
  uint8_t scanCode;
};

// Every key a front end may deliver, by the name the key scripts use.
// name, character, scan code
// clang-format off
constexpr std::array<NamedKey, 40> kNamedKeys = {{
    {"Esc", key::kEsc, scan::kEsc},
    {"Enter", key::kEnter, scan::kEnter},
    {"Backspace", key::kBackspace, scan::kBackspace},
    {"Tab", key::kTab, scan::kTab},
    {"Up", 0, scan::kUp},
    {"Down", 0, scan::kDown},
    {"Left", 0, scan::kLeft},
    {"Right", 0, scan::kRight},
    {"PgUp", 0, scan::kPageUp},
    {"PgDn", 0, scan::kPageDown},
    {"Home", 0, scan::kHome},
    {"End", 0, scan::kEnd},
    {"Ins", 0, scan::kIns},
    {"Del", 0, scan::kDel},
    {"CtrlDel", 0, scan::kCtrlDel},
    {"F1", 0, scan::kF1},
    {"F2", 0, scan::kF1 + 1},
    {"F3", 0, scan::kF1 + 2},
    {"F4", 0, scan::kF4},
    {"F5", 0, scan::kF5},
    {"F6", 0, scan::kF1 + 5},
    {"F7", 0, scan::kF7},
    {"F8", 0, scan::kF1 + 7},
    {"F9", 0, scan::kF1 + 8},
    {"F10", 0, scan::kF10},
    {"ShiftF4", 0, scan::kShiftF4},
    {"AltX", 0, scan::kAltX},
    {"F11", 0, scan::kF11},
    {"F12", 0, scan::kF12},
    {"ShiftF1", 0, scan::kShiftF1},
    {"ShiftF2", 0, scan::kShiftF1 + 1},
    {"ShiftF3", 0, scan::kShiftF1 + 2},
    {"ShiftF5", 0, scan::kShiftF1 + 4},
    {"ShiftF6", 0, scan::kShiftF1 + 5},
    {"ShiftF7", 0, scan::kShiftF1 + 6},
    {"ShiftF8", 0, scan::kShiftF1 + 7},
    {"ShiftF9", 0, scan::kShiftF1 + 8},
    {"ShiftF10", 0, scan::kShiftF10},
    {"ShiftTab", 0, scan::kTab},
    {"CtrlEnter", key::kCtrlEnter, scan::kEnter},
}};
// clang-format on

}  // namespace pc
