/*
 * Builds images from files, resources, bytes or ready pixels, and turns them back into PNG data.
 * The factories that start from encoded bytes meet in imageFromBytes, which reads just the header,
 * so the pixels wait until bitmap() first asks for them. The decoded state is mutable and changes
 * under decodeLock_, since bitmap() and takeDecodedBitmap() are const. UIImagePNGRepresentation
 * uses both: it decodes, then tries to take the pixels over before it encodes them.
 */
#include "UIImage.h"

#include "Foundation/DeviceRoot.h"
#include "Foundation/NSBundle.h"
#include "Foundation/NSString.h"
#include "ImageCodec.h"

#include <fmt/format.h>
#include <new>

OBJC_CLASS_IMPLEMENTATION(UIImage, NSObject)

namespace {

// "bannerbg@2x.png" and "photo@2x" are scale 2.
CGFloat scaleOfFileName(std::string_view name) {
  std::string_view stem = name.substr(0, name.rfind('.'));
  return stem.ends_with("@2x") ? 2 : 1;
}

Ref<UIImage> imageFromBytes(std::string name, Ref<NSData> data, CGFloat scale) {
  auto header = ImageCodec::readHeader(data->bytes());
  if (!header) {
    return nullptr;
  }
  return makeObject<UIImage>(std::move(name), std::move(data),
                             header->format == ImageCodec::Format::PNG, header->width,
                             header->height, scale, nullptr);
}

} // namespace

// A scale that is not above 0 becomes 1, so size() does not divide by zero. Given pixels count as
// decoded, but decodedHere_ stays false, so takeDecodedBitmap() will not hand them over.
UIImage::UIImage(std::string name, Ref<NSData> data, bool png, std::uint32_t width,
                 std::uint32_t height, CGFloat scale, std::shared_ptr<const ImageBitmap> bitmap)
    : name_(std::move(name)), data_(std::move(data)), png_(png), pixelWidth_(width),
      pixelHeight_(height), scale_(scale > 0 ? scale : 1), decoded_(bitmap != nullptr),
      bitmap_(std::move(bitmap)) {}

Ref<UIImage> UIImage::imageWithContentsOfFile(const Ref<NSString>& path) {
  if (path == nullptr) {
    return nullptr;
  }
  ByteBuffer bytes;
  if (!DeviceRoot::readFile(path->string(), ImageCodec::kMaximumEncodedBytes, &bytes)) {
    return nullptr;
  }
  std::string_view device(path->string());
  std::string name(device.substr(device.rfind('/') + 1));
  CGFloat scale = scaleOfFileName(name);
  return imageFromBytes(std::move(name), makeObject<NSData>(std::move(bytes)), scale);
}

Ref<UIImage> UIImage::imageNamed(const Ref<NSString>& name) {
  if (name == nullptr || name->length() == 0) {
    return nullptr;
  }
  const std::string& text = name->string();
  if (text.find('/') != std::string::npos) {
    return imageWithContentsOfFile(name);
  }
  std::size_t dot = text.rfind('.');
  // "icon.jpg" gives "icon" and "jpg"; "icon" stays whole and gets "png". A dot in first place
  // starts no extension, so ".icon" stays whole and gets "png" too.
  std::string stem = dot == std::string::npos || dot == 0 ? text : text.substr(0, dot);
  std::string ext = stem.size() == text.size() ? "png" : text.substr(dot + 1);
  return imageWithContentsOfFile(NSBundle::mainBundle()->pathForResourceOfType(stem, ext));
}

Ref<UIImage> UIImage::imageWithData(const Ref<NSData>& data, CGFloat scale) {
  if (data == nullptr) {
    return nullptr;
  }
  return imageFromBytes("", data, scale);
}

Ref<UIImage> UIImage::imageWithBitmap(ImageBitmap bitmap, CGFloat scale) {
  // The limits are checked first and the product is taken in std::size_t: 100 x 50 pixels must
  // bring exactly 20000 bytes.
  if (!ImageCodec::withinLimits(bitmap.width, bitmap.height) ||
      bitmap.rgba.size() != std::size_t{bitmap.width} * bitmap.height * 4) {
    return nullptr;
  }
  std::uint32_t width = bitmap.width, height = bitmap.height;
  return makeObject<UIImage>("", nullptr, false, width, height, scale,
                             std::make_shared<const ImageBitmap>(std::move(bitmap)));
}

std::shared_ptr<const ImageBitmap> UIImage::bitmap() const {
  std::lock_guard guard(decodeLock_);
  if (!decoded_) {
    // Pixels the process cannot hold leave the image undrawn, not the process ended; the next
    // call tries again, when memory may have come back.
    try {
      bitmap_ = ImageCodec::decode(data_->bytes());
      // Also set when decode() gives null, so data that does not decode is not tried again on each
      // call.
      decoded_ = true;
      decodedHere_ = bitmap_ != nullptr;
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  return bitmap_;
}

std::shared_ptr<ImageBitmap> UIImage::takeDecodedBitmap() const {
  std::lock_guard guard(decodeLock_);
  // The lock stops bitmap() from giving out a new reference between this count and the move below.
  if (!decodedHere_ || bitmap_.use_count() != 1) {
    return nullptr;
  }
  decoded_ = decodedHere_ = false;
  // decode() made it as a changeable object; only this image held it.
  return std::const_pointer_cast<ImageBitmap>(std::move(bitmap_));
}

const UIImage& UIImage::nil() {
  static const UIImage* instance = new UIImage("", nullptr, false, 0, 0, 1, nullptr);
  return *instance;
}

std::string UIImage::descriptionText() const {
  return fmt::format("<UIImage: {}> size {{{}, {}}} scale {}", static_cast<const void*>(this),
                     size().width, size().height, scale_);
}

Ref<NSData> UIImagePNGRepresentation(const Ref<UIImage>& image) {
  if (image == nullptr) {
    return nullptr;
  }
  std::shared_ptr<const ImageBitmap> bitmap = image->bitmap();
  if (bitmap == nullptr) {
    return nullptr;
  }
  // The bytes already are a PNG, so they go back without encoding; the decode above has shown that
  // they hold a picture.
  if (image->isPNG()) {
    return image->data();
  }
  // Kept, this reference would raise the use count to 2 and takeDecodedBitmap() would refuse.
  bitmap.reset();
  // A photo's pixels are filtered where they lie when only the image held them: the largest
  // memory of a pick is the decoded photo, and its filtered rows would add three quarters.
  std::optional<ByteBuffer> png;
  if (std::shared_ptr<ImageBitmap> own = image->takeDecodedBitmap()) {
    png = ImageCodec::encodePNG(std::move(*own));
  } else if ((bitmap = image->bitmap())) {
    // Reached when the pixels were given at creation or are also held elsewhere, so they are read
    // and not changed.
    png = ImageCodec::encodePNG(*bitmap);
  }
  if (!png) {
    return nullptr;
  }
  return makeObject<NSData>(std::move(*png));
}
