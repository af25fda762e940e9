/*
 * Checks the shrinking of RGBA bitmaps with small pictures whose results can be worked out by
 * hand. The tests cover the averaging with its rounding and alpha weighting, the refusal of
 * unusable input, and the square crop that comes before scaling.
 */
#include "UIKit/ImageResampler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pixels = std::vector<std::uint8_t>;

// Does not compare the pixel count with the size, so a test can also build a malformed bitmap.
ImageBitmap bitmap(std::uint32_t width, std::uint32_t height, Pixels rgba) {
  return {width, height, std::move(rgba)};
}

TEST(ImageResampler, AveragesTheBoxEachPixelStandsFor) {
  struct Case {
    const char* name;
    ImageBitmap from;
    std::uint32_t width, height;
    ImageBitmap expected;
  };
  const Pixels white = {255, 255, 255, 255}, black = {0, 0, 0, 255};
  auto row = [](std::initializer_list<Pixels> pixels) {
    Pixels out;
    for (const auto& p : pixels) {
      out.insert(out.end(), p.begin(), p.end());
    }
    return out;
  };
  // Two white and two black pixels average to 127.5, which rounds to 128. In the alpha case the
  // colour stays 255 because only the opaque pixel has weight, while the coverage is (255 + 0) /
  // 2, again 128.
  const Case cases[] = {
      {"halves on both sides", bitmap(2, 2, row({white, black, black, white})), 1, 1,
       bitmap(1, 1, {128, 128, 128, 255})},
      // Three columns into two: the first keeps one, the second averages two.
      {"a ratio that is not whole", bitmap(3, 1, row({white, white, black})), 2, 1,
       bitmap(2, 1, row({white, {128, 128, 128, 255}}))},
      // A clear pixel adds nothing to the colour, only to the coverage.
      {"weighted by alpha", bitmap(2, 1, row({{255, 0, 0, 255}, {0, 0, 255, 0}})), 1, 1,
       bitmap(1, 1, {255, 0, 0, 128})},
      {"a side never grows", bitmap(2, 1, row({white, black})), 8, 8,
       bitmap(2, 1, row({white, black}))},
      {"one side only", bitmap(2, 2, row({white, black, white, black})), 2, 1,
       bitmap(2, 1, row({white, black}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = ImageResampler::downscaled(c.from, c.width, c.height);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width, c.expected.width);
    EXPECT_EQ(out->height, c.expected.height);
    EXPECT_EQ(out->rgba, c.expected.rgba);
  }
}

TEST(ImageResampler, RefusesMalformedBitmapsAndEmptySizes) {
  // A 2 x 2 bitmap needs 16 bytes and gets 12. Each refusal gives an empty result.
  EXPECT_FALSE(ImageResampler::downscaled(bitmap(2, 2, Pixels(12)), 1, 1));
  EXPECT_FALSE(ImageResampler::downscaled(bitmap(0, 0, {}), 1, 1));
  EXPECT_FALSE(ImageResampler::downscaled(bitmap(1, 1, Pixels(4)), 0, 1));
  EXPECT_FALSE(ImageResampler::centredSquare(bitmap(1, 1, Pixels(4)), 0));
}

TEST(ImageResampler, CentredSquareCropsTheMiddleThenScales) {
  // 4 x 2: red, green, blue, white columns; the middle square is green and blue.
  Pixels rgba;
  for (int y = 0; y < 2; ++y) {
    for (Pixels p : {Pixels{255, 0, 0, 255}, Pixels{0, 255, 0, 255}, Pixels{0, 0, 255, 255},
                     Pixels{255, 255, 255, 255}}) {
      rgba.insert(rgba.end(), p.begin(), p.end());
    }
  }
  ImageBitmap wide = bitmap(4, 2, rgba);
  // The square has the shorter side, 2, and starts at column (4 - 2) / 2 = 1. The limit of 100
  // does not enlarge it.
  auto whole = ImageResampler::centredSquare(wide, 100);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->width, 2u);
  EXPECT_EQ(whole->rgba, (Pixels{0, 255, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 0, 0, 255, 255}));
  auto one = ImageResampler::centredSquare(wide, 1);
  ASSERT_TRUE(one);
  // Two green and two blue pixels become one: green and blue are each 127.5, rounded to 128. Red
  // or white from the outer columns would raise the first value above 0.
  EXPECT_EQ(one->rgba, (Pixels{0, 128, 128, 255}));
}

} // namespace
