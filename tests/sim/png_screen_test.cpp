/*
 * Draws small hand-made screens to PNG files with WritePictures, then decodes them with libpng to
 * check sizes and single pixels. Pictures are numbered from 1, the snaps in order and the final
 * screen last, so two snaps and a final screen give -1, -2 and -3.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "docview-sim/sim.h"
#include "platform/emulated/rom_font.h"
#include "support/harness.h"

namespace sim {
namespace {

// A screen of one row: a full block in yellow on blue, then a blank in
// blinking yellow on blue, drawn with the 16-line ROM font.
Screen TwoCells() {
  Screen screen;
  screen.rows = 1;
  screen.columns = 2;
  screen.characters = {0xDB, ' '};
  screen.attributes = {0x1E, 0x9E};
  screen.fontHeight = 16;
  screen.glyphs.assign(256 * emu::kGlyphSlotBytes, 0);
  for (int code = 0; code < 256; ++code) {
    // The strides differ: the ROM font packs its glyphs 16 bytes apart, while the screen keeps
    // each in a slot of kGlyphSlotBytes, whose remaining bytes stay zero.
    std::memcpy(&screen.glyphs[code * emu::kGlyphSlotBytes], emu::RomFont(16) + code * 16, 16);
  }
  return screen;
}

struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;
};

// Returns false when the file cannot be opened or decoded. The RGB format is set after the header
// is read and before the buffer is sized, because PNG_IMAGE_SIZE depends on it.
bool ReadPicture(const std::string& path, Picture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture.width = image.width;
  picture.height = image.height;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for rows without padding, which PixelAt relies on.
  return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

// The pixel must lie inside the picture. In a picture 16 wide, (12, 8) starts at byte (8 * 16 +
// 12) * 3 = 420.
std::string PixelAt(const Picture& picture, uint32_t x, uint32_t y) {
  return testing_support::Hex(&picture.rgb[(size_t{y} * picture.width + x) * 3], 3);
}

TEST(PngScreen, EverySnapThenTheFinalScreen) {
  // Only the directory of this file is used; the pictures written there go away with it.
  testing_support::TempFile directory("");
  SimResult result;
  result.screens = {TwoCells(), TwoCells()};
  result.final = TwoCells();
  result.final.fontHeight = 8;  // drawn from the top half of each 16-line glyph
  std::string error;
  ASSERT_TRUE(WritePictures(result, directory.directory() + "/run", error)) << error;

  Picture picture;
  ASSERT_TRUE(ReadPicture(directory.directory() + "/run-2.png", picture));
  EXPECT_EQ(picture.width, 16u);
  EXPECT_EQ(picture.height, 16u);
  EXPECT_EQ(PixelAt(picture, 0, 0), "FFFF55") << "the block in yellow";
  EXPECT_EQ(PixelAt(picture, 12, 8), "0000AA") << "blink draws the background steady";
  ASSERT_TRUE(ReadPicture(directory.directory() + "/run-3.png", picture));
  EXPECT_EQ(picture.height, 8u);
  // Three screens make three pictures, so there must be no fourth.
  EXPECT_FALSE(ReadPicture(directory.directory() + "/run-4.png", picture));
}

TEST(PngScreen, AnUnwritablePrefixIsAnError) {
  SimResult result;
  // With no snaps the final screen is picture 1, the name the error must contain.
  result.final = TwoCells();
  std::string error;
  EXPECT_FALSE(WritePictures(result, "/nonexistent-directory/run", error));
  EXPECT_NE(error.find("/nonexistent-directory/run-1.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace sim
