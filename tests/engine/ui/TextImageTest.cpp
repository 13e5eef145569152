// Text rasterised into a picture: ink where the glyphs are, the outline around them, the square
// padding, and the empty cases.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ui/Font.h"
#include "engine/ui/TextImage.h"
#include "tests/engine/ui/SystemFont.h"

namespace cubby {
namespace {

using testing::TheFont;

// Judges rendered text by its pixels instead of comparing it with a stored picture. Each pixel is
// sorted into fill, outline, clear or other, and the tests set bounds on those counts, walk a row
// or check the picture's size. The tests need the system font and stop early without it.
struct Ink {
  int fill = 0, outline = 0, clear = 0, other = 0;
};

Ink Count(const Image& img, Color fill, Color outline) {
  Ink k;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      Color c = img.GetPixel(x, y);
      auto near = [&](Color e) {
        return std::fabs(c.r - e.r) < 0.05f && std::fabs(c.g - e.g) < 0.05f &&
               std::fabs(c.b - e.b) < 0.05f;
      };
      // Alpha is tested first, since the colour of a clear pixel means nothing. Blended edge
      // pixels mostly fall into other, so the fill and outline counts hold solid ink. Fill is
      // tried before outline, so the two colours must differ for the outline count to mean
      // anything.
      if (c.a < 0.02f)
        ++k.clear;
      else if (c.a > 0.95f && near(fill))
        ++k.fill;
      else if (c.a > 0.95f && near(outline))
        ++k.outline;
      else
        ++k.other;
    }
  return k;
}

TEST(TextImage, ChineseTextGivesFilledGlyphsOnAClearBackground) {
  REQUIRE_FONT();
  TextImageSettings s;
  s.fontSize = 48;
  s.color = Color::Yellow();
  Image img = RenderTextImage(TheFont().get(), "救命!", s);
  // Stops here on an empty picture, because the checks below read its first and last rows.
  ASSERT_FALSE(img.empty());
  EXPECT_GT(img.width, 2 * 48) << "two ideographs and a mark side by side";
  EXPECT_LT(img.height, 90);
  Ink k = Count(img, Color::Yellow(), Color::Black());
  EXPECT_GT(k.fill, 300);
  EXPECT_GT(k.clear, k.fill) << "strokes, not a block";
  // No outline was asked for, so black must not turn up anywhere.
  EXPECT_EQ(k.outline, 0);
  // The margin stays clear.
  for (int x = 0; x < img.width; ++x) {
    EXPECT_LT(img.GetPixel(x, 0).a, 0.02f);
    EXPECT_LT(img.GetPixel(x, img.height - 1).a, 0.02f);
  }
}

TEST(TextImage, AnOutlineSurroundsTheFill) {
  REQUIRE_FONT();
  TextImageSettings s;
  s.fontSize = 64;
  s.color = Color::White();
  s.outlineWidth = 4;
  s.outlineColor = Color::Black();
  s.margin = 6;
  Image img = RenderTextImage(TheFont().get(), "1", s);
  Ink k = Count(img, Color::White(), Color::Black());
  EXPECT_GT(k.fill, 100);
  EXPECT_GT(k.outline, 100);
  // Walking a row through the middle from the left: clear, then outline, then fill.
  int y = img.height / 2, firstOutline = -1, firstFill = -1;
  for (int x = 0; x < img.width; ++x) {
    Color c = img.GetPixel(x, y);
    // With white fill and black outline the red channel alone tells them apart. Faint edge pixels
    // pass neither test, which is one reason the distance is allowed to be 2 px off.
    if (firstOutline < 0 && c.a > 0.9f && c.r < 0.1f) firstOutline = x;
    if (firstFill < 0 && c.a > 0.9f && c.r > 0.9f) firstFill = x;
  }
  ASSERT_GE(firstOutline, 0);
  ASSERT_GE(firstFill, 0);
  EXPECT_LT(firstOutline, firstFill);
  EXPECT_NEAR(firstFill - firstOutline, 4, 2) << "about the outline's width";
  // Saves a picture to look at only when the variable names a folder; nothing is checked on it.
  if (const char* dir = std::getenv("CUBBY_UI_SHOTS"))
    WritePng(std::string(dir) + "/text_image.png", RenderTextImage(TheFont().get(), "救命! 12", s));
}

TEST(TextImage, SquarePaddingAndEmptyCases) {
  REQUIRE_FONT();
  TextImageSettings s;
  s.square = true;
  Image img = RenderTextImage(TheFont().get(), "HELP", s);
  // Without this an empty picture would pass the next check, as 0 equals 0.
  ASSERT_FALSE(img.empty());
  EXPECT_EQ(img.width, img.height);
  struct Case {
    const char* what;
    Font* font;
    const char* text;
    float size;
  };
  const Case empties[] = {{"no font", nullptr, "1", 64},
                          {"no text", TheFont().get(), "", 64},
                          {"only spaces", TheFont().get(), "   ", 64},
                          {"no size", TheFont().get(), "1", 0}};
  // The square setting is still on, so padding must not turn nothing into a blank square. Spaces
  // are the subtle case: the text is not empty, yet it has no ink to draw.
  for (const Case& c : empties) {
    s.fontSize = c.size;
    EXPECT_TRUE(RenderTextImage(c.font, c.text, s).empty()) << c.what;
  }
}

}  // namespace
}  // namespace cubby
