/*
 * Checks BannerContrast on small synthetic pictures whose contrast can be worked out by hand.
 * solid() fills a bitmap and paintRow() changes single rows, so each test places a colour just
 * inside or outside the part that should count.
 */
#include "BannerContrast.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>

namespace {

using Colour = BannerContrast::Colour;

ImageBitmap solid(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba) {
  ImageBitmap bitmap{width, height, {}};
  for (std::uint32_t i = 0; i < width * height; ++i) {
    bitmap.rgba.insert(bitmap.rgba.end(), rgba.begin(), rgba.end());
  }
  return bitmap;
}

void paintRow(ImageBitmap* bitmap, std::uint32_t y, std::array<std::uint8_t, 4> rgba) {
  for (std::uint32_t x = 0; x < bitmap->width; ++x) {
    // Four bytes a pixel, rows without padding: in a bitmap 2 wide, row 8 starts at byte 64. The
    // row must already exist.
    std::copy(rgba.begin(), rgba.end(), bitmap->rgba.begin() + 4 * (y * bitmap->width + x));
  }
}

// Black and white appear in both orders because the ratio must not depend on which colour comes
// first. For them it is (1 + 0.05) / (0 + 0.05) = 21.
TEST(BannerContrast, RatiosOfKnownColours) {
  const struct {
    Colour a, b;
    double ratio;
  } cases[] = {
      {{0, 0, 0}, {1, 1, 1}, 21.0},
      {{1, 1, 1}, {0, 0, 0}, 21.0},
      {{0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, 1.0},
      // The usual reference: #777 on white is just under 4.5:1.
      {{0x77 / 255.0, 0x77 / 255.0, 0x77 / 255.0}, {1, 1, 1}, 4.48},
      {{1, 0, 0}, {1, 1, 1}, 4.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(BannerContrast::ratio(c.a, c.b), c.ratio, 0.01);
  }
}

TEST(BannerContrast, OnlyTheBandThatTheBannerShowsCounts) {
  // A 640 x 1000 picture shows its top 80 rows; black below them changes nothing.
  ImageBitmap picture = solid(4, 1000, {0, 0, 0, 255});
  for (std::uint32_t y = 0; y < 80; ++y) {
    paintRow(&picture, y, {255, 255, 255, 255});
  }
  BannerContrast contrast(&picture, {0, 0, 0});
  EXPECT_NEAR(contrast.average({0, 0, 0}), 21.0, 1e-6);
  EXPECT_NEAR(contrast.worstRow({0, 0, 0}).ratio, 21.0, 1e-6);

  // A picture of another height shows the same share of itself: 8 rows of 100.
  ImageBitmap small = solid(2, 100, {0, 0, 0, 255});
  // Row 8 is the first below the band of rows 0 to 7, so painting it must leave 21; row 7 is the
  // last inside and must lower the average. Together they pin the edge to one row.
  paintRow(&small, 8, {255, 255, 255, 255});
  EXPECT_NEAR(BannerContrast(&small, {0, 0, 0}).average({1, 1, 1}), 21.0, 1e-6);
  paintRow(&small, 7, {255, 255, 255, 255});
  EXPECT_LT(BannerContrast(&small, {0, 0, 0}).average({1, 1, 1}), 21.0);
}

TEST(BannerContrast, TransparentPixelsShowTheBackgroundColour) {
  // White with alpha 0 on a black background: if alpha were ignored, the white text would get 1
  // instead of 21. No picture at all must act like a fully clear one.
  ImageBitmap clear = solid(3, 1000, {255, 255, 255, 0});
  EXPECT_NEAR(BannerContrast(&clear, {0, 0, 0}).average({1, 1, 1}), 21.0, 1e-6);
  EXPECT_NEAR(BannerContrast(nullptr, {0, 0, 0}).average({1, 1, 1}), 21.0, 1e-6);
}

TEST(BannerContrast, WorstRowFindsAStripe) {
  ImageBitmap picture = solid(2, 1000, {0, 0, 0, 255});
  // Near-white under white text gives about 1.05 / 1.006 = 1.04, below the 1.1 limit. At height
  // 1000 the band's rows are the picture's own, so the index is 41.
  paintRow(&picture, 41, {250, 250, 250, 255});
  BannerContrast contrast(&picture, {0, 0, 0});
  BannerContrast::Row worst = contrast.worstRow({1, 1, 1});
  EXPECT_EQ(worst.index, 41u);
  EXPECT_LT(worst.ratio, 1.1);
  EXPECT_GT(contrast.average({1, 1, 1}), 10.0); // one row of 80 hardly moves the average
}

} // namespace
