/*
 * Keeps converted surfaces in one small list shared by all threads, ordered by use. A lookup first
 * drops entries whose bitmap is gone, then searches by address and size, and converts on a miss.
 */
#include "SurfaceCache.h"

#include "Canvas.h"

#include "UIKit/ImageResampler.h"

#include <algorithm>

std::mutex SurfaceCache::lock_;
std::vector<SurfaceCache::Entry> SurfaceCache::entries_;

std::shared_ptr<cairo_surface_t>
SurfaceCache::surfaceOf(const std::shared_ptr<const ImageBitmap>& bitmap, std::uint32_t width,
                        std::uint32_t height) {
  if (bitmap == nullptr) {
    return nullptr;
  }
  std::lock_guard<std::mutex> hold(lock_);
  // The surfaces of bitmaps gone go with them (an address may be used again by a new bitmap).
  std::erase_if(entries_, [](const Entry& entry) { return entry.bitmap.expired(); });
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return entry.address == bitmap.get() && entry.width == width && entry.height == height;
  });
  if (found != entries_.end()) {
    // Moves the hit to the end and keeps the others in order: a hit on A turns A, B, C into B, C,
    // A.
    std::rotate(found, found + 1, entries_.end());
    return entries_.back().surface;
  }
  // Made under the lock, so a second thread asking for the same surface waits and then finds it.
  std::shared_ptr<cairo_surface_t> surface = make(*bitmap, width, height);
  if (surface == nullptr) {
    return nullptr;
  }
  // The front entry is the one unused for longest.
  if (entries_.size() == kEntries) {
    entries_.erase(entries_.begin());
  }
  entries_.push_back({bitmap, bitmap.get(), width, height, surface});
  return surface;
}

std::shared_ptr<cairo_surface_t> SurfaceCache::make(const ImageBitmap& bitmap, std::uint32_t width,
                                                    std::uint32_t height) {
  // One smaller side is enough to resample; a larger request gets the bitmap at its own size.
  if (width < bitmap.width || height < bitmap.height) {
    std::shared_ptr<ImageBitmap> smaller = ImageResampler::downscaled(bitmap, width, height);
    return smaller ? Canvas::surfaceOf(*smaller) : nullptr;
  }
  return Canvas::surfaceOf(bitmap);
}
