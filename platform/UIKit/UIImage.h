// A picture: PNG or JPEG bytes read with their header checked, decoded on first use, or
// pixels made in memory. Scale 2 for a file named "...@2x.ext".
#pragma once

#include "Foundation/NSData.h"
#include "UIKit/CGGeometry.h"
#include "objc/NSObject.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class NSString;

// Host: the decoded pixels that the renderer draws (the device has CGImage): RGBA8, straight
// alpha, rows top to bottom.
struct ImageBitmap {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

class UIImage : public NSObject {
  OBJC_CLASS_INTERFACE(UIImage)

public:
  // Reads the file and checks its header (PNG or JPEG, within the size limits; a PNG cut short
  // is refused); pixels are not decoded here. nullptr when missing, not an image, or over the
  // limits.
  static Ref<UIImage> imageWithContentsOfFile(const Ref<NSString>& path);
  static Ref<UIImage> imageWithData(const Ref<NSData>& data, CGFloat scale = 1);
  // A name without "/" is a resource of the main bundle ("png" when it has no extension); a
  // full device path is read as a file.
  static Ref<UIImage> imageNamed(const Ref<NSString>& name);
  // Host: nullptr when the pixels do not match the size or are over the limits.
  static Ref<UIImage> imageWithBitmap(ImageBitmap bitmap, CGFloat scale = 1);

  CGSize size() const { return {pixelWidth_ / scale_, pixelHeight_ / scale_}; }
  CGFloat scale() const { return scale_; }
  // Host, from here to the end: the pixel size, the source's name and bytes and the pixels,
  // for the renderer, the dump and the theme tools.
  std::uint32_t pixelWidth() const { return pixelWidth_; }
  std::uint32_t pixelHeight() const { return pixelHeight_; }
  // The file name it came from ("" when made from data or pixels).
  const std::string& name() const { return name_; }
  // The encoded bytes, when it came from a file or data.
  const Ref<NSData>& data() const { return data_; }
  // Whether data() holds PNG bytes.
  bool isPNG() const { return png_; }
  // Decodes on first call (kept in the image); nullptr when it does not decode within limits
  // or the process cannot hold its pixels.
  std::shared_ptr<const ImageBitmap> bitmap() const;
  // The pixels decoded from data(), handed over when nothing else holds them (the image decodes
  // again when asked later); nullptr otherwise. The PNG of a photo is made in their memory.
  std::shared_ptr<ImageBitmap> takeDecodedBitmap() const;

  std::string descriptionText() const override;
  // What a message to no image reaches: no pixels, no bytes.
  static const UIImage& nil();

  // Host: what the factories above make.
  UIImage(std::string name, Ref<NSData> data, bool png, std::uint32_t width, std::uint32_t height,
          CGFloat scale, std::shared_ptr<const ImageBitmap> bitmap);

private:
  std::string name_;
  Ref<NSData> data_;
  bool png_ = false;
  std::uint32_t pixelWidth_ = 0, pixelHeight_ = 0;
  CGFloat scale_ = 1;
  mutable std::mutex decodeLock_;
  mutable bool decoded_ = false;
  mutable bool decodedHere_ = false; // bitmap_ made by decoding data_, not given
  mutable std::shared_ptr<const ImageBitmap> bitmap_;
};

// PNG data of the image, lossless; nothing when there is no image or it does not decode. Host:
// pixels decoded from a JPEG that only the image holds are used up (see takeDecodedBitmap).
Ref<NSData> UIImagePNGRepresentation(const Ref<UIImage>& image);
