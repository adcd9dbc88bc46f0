// Pictures of the screens as a person would have seen them: every cell drawn
// from the glyphs the character generator held when the screen was captured,
// in the colours of the PC's text modes.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "docview-sim/sim.h"

namespace sim {

namespace {

// The 16 colours of the text attribute, as red, green, blue.
constexpr png_color kPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},  // 0-3
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},  // 4-7
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},  // 8-11
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},  // 12-15
};
static_assert(sizeof kPalette / sizeof kPalette[0] == 16);

constexpr uint16_t kCellWidth = 8;

// libpng reports errors through this and never returns to its caller.
struct ErrorContext {
  std::string message;
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  static_cast<ErrorContext*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The scan line `line` (0 = top of the picture) as palette indexes.
void DrawScanLine(const Screen& screen, uint32_t line, std::vector<png_byte>& pixels) {
  const uint16_t row = static_cast<uint16_t>(line / screen.fontHeight);
  const uint32_t glyphRow = line % screen.fontHeight;
  for (uint16_t column = 0; column < screen.columns; ++column) {
    const uint8_t attribute = screen.AttributeAt(row, column);
    // Bit 7 would blink the cell; a picture shows it steady.
    const auto foreground = static_cast<png_byte>(attribute & 0x0F);
    const auto background = static_cast<png_byte>((attribute >> 4) & 0x07);
    const uint8_t bits =
        screen.glyphs[size_t{screen.CharacterAt(row, column)} * emu::kGlyphSlotBytes + glyphRow];
    for (uint16_t x = 0; x < kCellWidth; ++x) {
      pixels[size_t{column} * kCellWidth + x] = (bits & (0x80 >> x)) ? foreground : background;
    }
  }
}

bool CanBeDrawn(const Screen& screen) {
  const size_t glyphBytes = 256 * size_t{emu::kGlyphSlotBytes};
  const size_t cells = size_t{screen.rows} * screen.columns;
  return cells != 0 && screen.fontHeight != 0 && screen.fontHeight <= emu::kGlyphSlotBytes &&
         screen.glyphs.size() >= glyphBytes && screen.characters.size() >= cells &&
         screen.attributes.size() >= cells;
}

// The picture as a PNG into `file`; false with libpng's word in `message`.
bool Encode(const Screen& screen, std::FILE* file, std::string& message) {
  const uint32_t width = uint32_t{screen.columns} * kCellWidth;
  const uint32_t height = uint32_t{screen.rows} * screen.fontHeight;
  std::vector<png_byte> pixels(width);
  ErrorContext context;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, OnPngError, OnPngWarning);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    message = "libpng could not start";
    return false;
  }
  // Nothing below holds a resource of its own, so the jump back skips no clean-up.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    message = context.message;
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, kPalette, 16);
  png_write_info(png, info);
  for (uint32_t line = 0; line < height; ++line) {
    DrawScanLine(screen, line, pixels);
    png_write_row(png, pixels.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePicture(const Screen& screen, const std::string& path, std::string& error) {
  if (!CanBeDrawn(screen)) {
    error = path + ": the screen has no picture to draw";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::string message;
  const bool encoded = Encode(screen, file, message);
  const bool closed = std::fclose(file) == 0;
  if (!closed) message = std::strerror(errno);
  if (encoded && closed) return true;
  error = path + ": " + message;
  return false;
}

}  // namespace

bool WritePictures(const SimResult& result, const std::string& prefix, std::string& error) {
  int number = 0;
  for (const Screen& screen : result.screens) {
    if (!WritePicture(screen, prefix + "-" + std::to_string(++number) + ".png", error)) {
      return false;
    }
  }
  return WritePicture(result.final, prefix + "-" + std::to_string(++number) + ".png", error);
}

}  // namespace sim
