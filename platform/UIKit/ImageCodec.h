// Host only (the device's UIKit has no such class): the pictures of UIImage, the renderer
// and the theme tools are read and written here.
// PNG (libspng) and JPEG (libturbojpeg) reading and PNG writing, within limits that keep a
// hostile file from taking the process's memory: a side of at most kMaximumSide pixels and at
// most kMaximumDecodedBytes of RGBA pixels.
#pragma once

#include "Foundation/ByteBuffer.h"
#include "UIKit/UIImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class ImageCodec {
public:
  static constexpr std::uint32_t kMaximumSide = 8192;
  static constexpr std::size_t kMaximumDecodedBytes = 64u << 20;
  // Encoded files larger than this are not read at all.
  static constexpr std::size_t kMaximumEncodedBytes = 64u << 20;

  enum class Format { PNG, JPEG };
  struct Header {
    Format format;
    std::uint32_t width, height;
  };

  static bool withinLimits(std::uint64_t width, std::uint64_t height);
  // The format and size that the bytes declare, when they are PNG or JPEG within the limits
  // (and, for PNG, its chunks run whole to the end). Decodes no pixels.
  static std::optional<Header> readHeader(std::string_view bytes);
  // The pixels, or nullptr when the bytes do not decode completely within the limits.
  static std::shared_ptr<ImageBitmap> decode(std::string_view bytes);
  // Lossless PNG, made for speed: the Up filter and libdeflate's light compression; an opaque
  // bitmap is written without its alpha channel. nullopt when the bitmap is malformed.
  static std::optional<ByteBuffer> encodePNG(const ImageBitmap& bitmap);
  // The same file, made in the bitmap's own memory when it is opaque (its rows filtered where
  // they lie): no second copy of the pixels. The bitmap is used up.
  static std::optional<ByteBuffer> encodePNG(ImageBitmap&& bitmap);
};
