// Premultiplied cairo surfaces of bitmaps, at the pixel size they are drawn at, kept for as long
// as the bitmap lives. A bitmap is immutable (a UIImage's pixels), so a screen drawn again (every
// shot of the same screen) neither premultiplies nor scales it again; a picture read anew (a
// banner's, on every layout) is a new bitmap and is converted anew.
#pragma once

#include "UIKit/UIImage.h"

#include <cairo.h>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class SurfaceCache {
public:
  static constexpr std::size_t kEntries = 32;

  // The bitmap scaled down to width x height (its own size or less) and premultiplied; nullptr
  // when it is empty or the surface cannot be made.
  static std::shared_ptr<cairo_surface_t>
  surfaceOf(const std::shared_ptr<const ImageBitmap>& bitmap, std::uint32_t width,
            std::uint32_t height);

private:
  struct Entry {
    std::weak_ptr<const ImageBitmap> bitmap;
    const ImageBitmap* address;
    std::uint32_t width, height;
    std::shared_ptr<cairo_surface_t> surface;
  };
  static std::shared_ptr<cairo_surface_t> make(const ImageBitmap& bitmap, std::uint32_t width,
                                               std::uint32_t height);

  static std::mutex lock_;
  static std::vector<Entry> entries_; // the most recently used last
};
