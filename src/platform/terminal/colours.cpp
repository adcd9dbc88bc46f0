#include "platform/terminal/colours.h"

#include <curses.h>

#include <array>

namespace terminal {

namespace {

struct PcColour {
  int16_t ansi;  // the ANSI colour of the same name; the bright ones above 7
  int16_t cube;  // the nearest shade of the 256-colour cube (AAh as AFh, 55h as 5Fh)
};

// PC colour: ANSI colour, cube shade
// clang-format off
constexpr std::array<PcColour, 16> kPcColours = {{
    {COLOR_BLACK, 16},         // 0 black
    {COLOR_BLUE, 19},          // 1 blue, 0000AA
    {COLOR_GREEN, 34},         // 2 green, 00AA00
    {COLOR_CYAN, 37},          // 3 cyan, 00AAAA
    {COLOR_RED, 124},          // 4 red, AA0000
    {COLOR_MAGENTA, 127},      // 5 magenta, AA00AA
    {COLOR_YELLOW, 130},       // 6 brown, AA5500
    {COLOR_WHITE, 145},        // 7 light grey, AAAAAA
    {8 + COLOR_BLACK, 59},     // 8 dark grey, 555555
    {8 + COLOR_BLUE, 63},      // 9 light blue, 5555FF
    {8 + COLOR_GREEN, 83},     // 10 light green, 55FF55
    {8 + COLOR_CYAN, 87},      // 11 light cyan, 55FFFF
    {8 + COLOR_RED, 203},      // 12 light red, FF5555
    {8 + COLOR_MAGENTA, 207},  // 13 light magenta, FF55FF
    {8 + COLOR_YELLOW, 227},   // 14 yellow, FFFF55
    {8 + COLOR_WHITE, 231},    // 15 white, FFFFFF
}};
// clang-format on
static_assert(kPcColours.size() == 16);

// A palette is chosen only where the terminal has the pairs it would need:
// sixteen foregrounds on eight backgrounds (bit 7 is blink) and pair 0.
constexpr int kPairsForSixteen = 16 * 8 + 1;
constexpr int kPairsForEight = 8 * 8;

uint8_t Foreground(uint8_t attribute) {
  return attribute & 0x0F;
}
uint8_t Background(uint8_t attribute) {
  return (attribute >> 4) & 0x07;
}

// The monochrome adapter: 70h-type cells in reverse, 01h-type underlined,
// 00h-type blank, the rest normal; bit 3 bright, bit 7 blink.
CellLook MonoLook(uint8_t attribute) {
  CellLook look;
  const uint8_t foreground = attribute & 0x07;
  const uint8_t background = Background(attribute);
  look.bold = (attribute & 0x08) != 0;
  look.blink = (attribute & 0x80) != 0;
  if (background == 0x07 && foreground == 0) {
    look.reverse = true;
  } else if (background == 0 && foreground == 0) {
    look.hidden = true;
  } else if (background == 0 && foreground == 1) {
    look.underline = true;
  }
  return look;
}

}  // namespace

Palette ChoosePalette(int colours, int pairs) {
  if (colours >= 256 && pairs >= kPairsForSixteen) return Palette::Cube;
  if (colours >= 16 && pairs >= kPairsForSixteen) return Palette::Sixteen;
  if (colours >= 8 && pairs >= kPairsForEight) return Palette::Eight;
  return Palette::Mono;
}

CellLook LookOfAttribute(uint8_t attribute, Palette palette) {
  if (palette == Palette::Mono) return MonoLook(attribute);
  CellLook look;
  const PcColour& foreground = kPcColours[Foreground(attribute)];
  const PcColour& background = kPcColours[Background(attribute)];
  look.blink = (attribute & 0x80) != 0;
  switch (palette) {
    case Palette::Eight:
      look.foreground = static_cast<int16_t>(foreground.ansi & 0x07);
      look.background = background.ansi;
      look.bold = (attribute & 0x08) != 0;
      break;
    case Palette::Sixteen:
      look.foreground = foreground.ansi;
      look.background = background.ansi;
      break;
    case Palette::Cube:
    case Palette::Mono:
      look.foreground = foreground.cube;
      look.background = background.cube;
      break;
  }
  return look;
}

}  // namespace terminal
