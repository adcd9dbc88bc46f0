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

// Sixteen foregrounds on eight backgrounds (bit 7 is blink), and pair 0.
constexpr int kPairsForSixteen = 16 * 8 + 1;
constexpr int kPairsForEight = 8 * 8;
constexpr uint8_t kWhiteOnBlack = 0x07;
// With sixteen colours or more, the page's yellow on blue is pair 0: ncurses
// returns to pair 0 after every update, so the cells that fill most of the
// screen then cost no colour changes (a one-line scroll half its bytes).
constexpr uint8_t kPageColours = 0x1E;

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

int16_t PairOfAttribute(uint8_t attribute, Palette palette) {
  switch (palette) {
    case Palette::Mono:
      return 0;
    case Palette::Eight: {
      // Eight-colour terminals have exactly 64 pairs, pair 0 among them:
      // white on black takes pair 0 and black on black its number, 7.
      const int number = Background(attribute) * 8 + (attribute & 0x07);
      if (number == kWhiteOnBlack) return 0;
      return static_cast<int16_t>(number == 0 ? kWhiteOnBlack : number);
    }
    case Palette::Sixteen:
    case Palette::Cube:
      break;
  }
  if ((attribute & 0x7F) == kPageColours) return 0;
  return static_cast<int16_t>(1 + Background(attribute) * 16 + Foreground(attribute));
}

bool InitialisePairs(Palette palette) {
  if (palette == Palette::Mono) return true;
  if (start_color() == ERR) return false;
  if (palette == Palette::Eight && assume_default_colors(COLOR_WHITE, COLOR_BLACK) == ERR) {
    return false;
  }
  if (palette != Palette::Eight) {
    const CellLook page = LookOfAttribute(kPageColours, palette);
    if (assume_default_colors(page.foreground, page.background) == ERR) return false;
  }
  for (int attribute = 0; attribute < 0x80; ++attribute) {
    const auto value = static_cast<uint8_t>(attribute);
    const int16_t pair = PairOfAttribute(value, palette);
    if (pair == 0) continue;
    const CellLook look = LookOfAttribute(value, palette);
    if (init_pair(pair, look.foreground, look.background) == ERR) return false;
  }
  return true;
}

}  // namespace terminal
