// The PC key codes the viewer reacts to: plain keys as their byte, extended
// keys as the scan code that follows a 0 byte.
#pragma once

#include <cstdint>

namespace docview::keys {

// Plain keys.
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kDelete = 0x7F;  // a control code, never typed into a text

// Scan codes of extended keys.
constexpr uint8_t kAltX = 0x2D;
constexpr uint8_t kF1 = 0x3B;
constexpr uint8_t kF4 = 0x3E;
constexpr uint8_t kF5 = 0x3F;
constexpr uint8_t kF7 = 0x41;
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
constexpr uint8_t kShiftF4 = 0x57;
constexpr uint8_t kCtrlDel = 0x93;

}  // namespace docview::keys
