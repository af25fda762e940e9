// The picture loader over arbitrary bytes: the header check, the full decode, and the PNG
// re-encoding of what decodes, which must give the same pixels back.
#include "FuzzCheck.h"

#include "Foundation/NSData.h"
#include "UIKit/ImageCodec.h"
#include "UIKit/UIImage.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Ref<UIImage> image = UIImage::imageWithData(NSData::dataWithBytes(bytes));
  if (image == nullptr) {
    return 0;
  }
  FUZZ_CHECK(ImageCodec::withinLimits(image->pixelWidth(), image->pixelHeight()),
             "an accepted header is within the limits");
  std::shared_ptr<const ImageBitmap> bitmap = image->bitmap();
  if (bitmap == nullptr) {
    return 0;
  }
  FUZZ_CHECK(bitmap->width == image->pixelWidth() && bitmap->height == image->pixelHeight(),
             "the pixels have the size the header declared");
  FUZZ_CHECK(bitmap->rgba.size() == std::size_t{4} * bitmap->width * bitmap->height,
             "four bytes a pixel");
  FUZZ_CHECK(image->bitmap() == bitmap, "the decode is kept in the image");

  // Re-encoding costs time in proportion to the pixels; small pictures say as much.
  if (std::size_t{bitmap->width} * bitmap->height > 256 * 256) {
    return 0;
  }
  Ref<NSData> png = UIImagePNGRepresentation(image);
  FUZZ_CHECK(png != nullptr, "a decoded picture encodes as PNG");
  Ref<UIImage> again = UIImage::imageWithData(png);
  FUZZ_CHECK(again != nullptr && again->isPNG(), "the PNG written reads back");
  std::shared_ptr<const ImageBitmap> pixels = again->bitmap();
  FUZZ_CHECK(pixels != nullptr && pixels->width == bitmap->width &&
                 pixels->height == bitmap->height && pixels->rgba == bitmap->rgba,
             "the PNG written holds the same pixels");
  return 0;
}
