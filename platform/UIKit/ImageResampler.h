// Smaller copies of a bitmap: each pixel the alpha-weighted average of the box of pixels it
// stands for, so a picture drawn far below its size neither aliases nor needs its full size in
// memory a second time.
#pragma once

#include "UIKit/UIImage.h"

#include <cstdint>
#include <memory>

class ImageResampler {
public:
  // The bitmap at width x height, each at most the bitmap's own (a side never grows);
  // nullptr when the bitmap is malformed, a side is 0, or the copy cannot be allocated.
  static std::shared_ptr<ImageBitmap> downscaled(const ImageBitmap& bitmap, std::uint32_t width,
                                                 std::uint32_t height);
  // The bitmap's centred square, downscaled to at most side x side.
  static std::shared_ptr<ImageBitmap> centredSquare(const ImageBitmap& bitmap, std::uint32_t side);
};
