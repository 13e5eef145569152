// PNG encoding of images: decodes back to the same pixels, top row first, and fails safely.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/Image.h"

#define STB_IMAGE_IMPLEMENTATION
#include "StbImage.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby {
namespace {

// Red runs 0, 0.5, 1 across a row and green is 0 in the bottom row and 1 in the top one, so a
// flipped or mirrored image cannot pass.
TEST(Png, EncodedImageDecodesToTheSamePixelsWithTheTopRowFirst) {
  for (int channels : {3, 4}) {
    Image img(3, 2, channels);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) img.SetPixel(x, y, Color{x / 2.0f, float(y), 0.25f, 0.5f});
    std::vector<uint8_t> png = EncodePng(img);
    ASSERT_FALSE(png.empty());
    int w = 0, h = 0, n = 0;
    // The final 0 asks for the file's own channel count, so the buffer has the same stride as the
    // source image.
    unsigned char* px = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &n, 0);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(n, channels);
    for (int row = 0; row < 2; ++row)  // PNG row 0 is the image's top row (y = 1)
      for (int x = 0; x < 3; ++x)
        for (int c = 0; c < channels; ++c)
          EXPECT_EQ(px[(row * 3 + x) * channels + c],
                    img.pixels[((1 - row) * 3 + x) * channels + c])
              << "channels " << channels << " row " << row << " x " << x << " c " << c;
    stbi_image_free(px);
  }
}

TEST(Png, MalformedImagesAndUnwritablePathsFailWithoutCrashing) {
  // A 4x4 image with 4 channels needs 64 values, and only 3 are left here.
  Image wrongSize(4, 4, 4);
  wrongSize.pixels.resize(3);
  Image badChannels(2, 2, 4);
  badChannels.channels = 2;
  for (const Image& img : {Image{}, wrongSize, badChannels}) EXPECT_TRUE(EncodePng(img).empty());

  testing::TempFolder folder;
  // A plain file stands where the path needs a folder, so opening the PNG beneath it must fail.
  std::string file = folder.File("parent_is_a_file");
  std::ofstream(file) << "x";
  EXPECT_FALSE(WritePng(file + "/shot.png", Image(2, 2, 3)));
  // This folder is writable, which leaves the empty image as the only reason to fail.
  EXPECT_FALSE(WritePng(folder.File("empty.png"), Image{}));
}

}  // namespace
}  // namespace cubby
