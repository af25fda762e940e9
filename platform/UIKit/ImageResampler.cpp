/*
 * Shrinks RGBA bitmaps by averaging boxes of source pixels. Both public methods check the bitmap,
 * choose a source region (the whole picture or its centred square) and hand it to resample(). That
 * adds up the source rows belonging to one target row, then divides the sums to write that row, so
 * the working memory beyond the result grows with the width and not with the height. start() sets
 * the box borders for columns and rows alike.
 */
#include "ImageResampler.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

struct Region {
  std::uint32_t x, y, width, height;
};

// resample() indexes the pixels with no bounds checks, so the buffer must hold exactly four bytes
// per pixel before it is called.
bool wellFormed(const ImageBitmap& bitmap) {
  return bitmap.width > 0 && bitmap.height > 0 &&
         bitmap.rgba.size() == std::size_t{4} * bitmap.width * bitmap.height;
}

// Target column or row t of n covers source [start(t), start(t + 1)) of a side of length of.
std::uint32_t start(std::uint32_t t, std::uint32_t n, std::uint32_t of) {
  // Shrinking 10 to 3 gives the borders 0, 3, 6 and 10: boxes of 3, 3 and 4 that leave no gap and
  // do not overlap. The product is taken in 64 bits because two 32-bit factors can overflow.
  return static_cast<std::uint32_t>(std::uint64_t{t} * of / n);
}

std::shared_ptr<ImageBitmap> resample(const ImageBitmap& bitmap, Region from, std::uint32_t width,
                                      std::uint32_t height) {
  // With no side larger than the source's, each box holds at least one pixel, so the count divided
  // by below is never 0.
  width = std::min(width, from.width);
  height = std::min(height, from.height);
  if (width == 0 || height == 0) {
    return nullptr;
  }
  try {
    auto out = std::make_shared<ImageBitmap>();
    out->width = width;
    out->height = height;
    out->rgba.resize(std::size_t{4} * width * height);
    // Maps each source column of the region to its target column, worked out once and reused for
    // each row.
    std::vector<std::uint32_t> column(from.width);
    for (std::uint32_t tx = 0; tx < width; ++tx) {
      std::fill(column.begin() + start(tx, width, from.width),
                column.begin() + start(tx + 1, width, from.width), tx);
    }
    // Per target pixel of the row being made: alpha-weighted red, green, blue, then alpha.
    std::vector<std::uint64_t> sums(std::size_t{4} * width);
    std::uint8_t* target = out->rgba.data();
    for (std::uint32_t ty = 0; ty < height; ++ty) {
      std::fill(sums.begin(), sums.end(), 0);
      std::uint32_t y0 = start(ty, height, from.height), y1 = start(ty + 1, height, from.height);
      for (std::uint32_t y = y0; y < y1; ++y) {
        const std::uint8_t* p =
            bitmap.rgba.data() + 4 * (std::size_t{from.y + y} * bitmap.width + from.x);
        for (std::uint32_t x = 0; x < from.width; ++x, p += 4) {
          std::uint64_t* s = &sums[std::size_t{4} * column[x]];
          // Colour is weighted by alpha so that clear pixels do not tint the average. Opaque red
          // beside clear green sums to red 65025, green 0 and alpha 255, which gives red 255,
          // green 0 and alpha 128.
          s[0] += std::uint32_t{p[0]} * p[3];
          s[1] += std::uint32_t{p[1]} * p[3];
          s[2] += std::uint32_t{p[2]} * p[3];
          s[3] += p[3];
        }
      }
      for (std::uint32_t tx = 0; tx < width; ++tx, target += 4) {
        std::uint32_t x0 = start(tx, width, from.width), x1 = start(tx + 1, width, from.width);
        std::uint64_t count = std::uint64_t{x1 - x0} * (y1 - y0);
        const std::uint64_t* s = &sums[std::size_t{4} * tx];
        if (count == 1) { // one source pixel: itself, its colour kept even where it is clear
          std::copy_n(bitmap.rgba.data() +
                          4 * (std::size_t{from.y + y0} * bitmap.width + from.x + x0),
                      4, target);
          continue;
        }
        for (int c = 0; c < 3; ++c) {
          // Adding half the divisor rounds to nearest. A box that is wholly clear has no weight to
          // divide by and becomes 0.
          target[c] = s[3] == 0 ? 0 : static_cast<std::uint8_t>((s[c] + s[3] / 2) / s[3]);
        }
        target[3] = static_cast<std::uint8_t>((s[3] + count / 2) / count);
      }
    }
    return out;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

} // namespace

std::shared_ptr<ImageBitmap> ImageResampler::downscaled(const ImageBitmap& bitmap,
                                                        std::uint32_t width, std::uint32_t height) {
  if (!wellFormed(bitmap)) {
    return nullptr;
  }
  return resample(bitmap, {0, 0, bitmap.width, bitmap.height}, width, height);
}

std::shared_ptr<ImageBitmap> ImageResampler::centredSquare(const ImageBitmap& bitmap,
                                                           std::uint32_t side) {
  if (!wellFormed(bitmap)) {
    return nullptr;
  }
  std::uint32_t crop = std::min(bitmap.width, bitmap.height);
  // A 100 x 60 bitmap gives a crop of 60 at x 20, y 0. When the surplus is odd, the extra pixel is
  // cut from the right or the bottom.
  return resample(bitmap, {(bitmap.width - crop) / 2, (bitmap.height - crop) / 2, crop, crop}, side,
                  side);
}
