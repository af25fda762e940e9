/*
 * Follows pictures from bytes, files or raw pixels into a UIImage, on to its decoded bitmap, and
 * back out as PNG. The fixtures build the input in memory, so sizes and pixels are known
 * beforehand and can be compared exactly. Making an image and decoding it are separate steps: some
 * damaged files give an image with a size whose bitmap() is null. The later tests are about who
 * holds the decoded pixels, since an encoder may use up that memory only when nobody else can see
 * it.
 */
#include "UIKit/UIImage.h"
#include "Foundation/NSData.h"
#include "Foundation/NSString.h"
#include "UIKit/ImageCodec.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIView.h"
#include "support/ImageFixtures.h"
#include "support/TestDevice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using root = TestDevice;

Ref<NSData> data(const std::string& bytes) {
  return std::make_shared<NSData>(bytes);
}

TEST(UIImage, ReadsHeadersAndDecodesOnlyWithinLimits) {
  const std::string smallPNG = fixtures::png(4, 3, fixtures::gradient(4, 3, false));
  const std::string photo = fixtures::jpeg(3264, 2448);
  std::string damagedHeader = smallPNG;
  // A PNG has 8 bytes of signature, then 4 of length and 4 of chunk type, so the width is in bytes
  // 16 to 19, highest byte first. Flipping the lowest bit turns 4 into 5 while the CRC stays that
  // of the old header.
  damagedHeader[19] ^= 0x01; // the width, under the header's CRC
  struct Case {
    const char* name;
    std::string bytes;
    bool hasImage; // what imageWithData gives
    std::uint32_t width, height;
    bool decodes; // what bitmap() gives
  };
  // Having an image and decoding part ways in two rows: the PNG that claims 2000 x 2000 and the
  // JPEG cut in half have good headers, so they report a size, but have no pixels to give. The
  // cuts of the small PNG are measured too: its closing chunk takes the last 12 bytes, and 20
  // bytes stop just before the height.
  const Case cases[] = {
      {"png", smallPNG, true, 4, 3, true},
      {"photo-sized jpeg", photo, true, 3264, 2448, true},
      {"claims 100000 x 100000", fixtures::pngClaiming(100000, 100000), false, 0, 0, false},
      {"claims one side over the limit", fixtures::pngClaiming(8193, 1), false, 0, 0, false},
      {"decompression bomb", fixtures::pngBomb(5000, 5000), false, 0, 0, false},
      {"within limits but data short", fixtures::pngClaiming(2000, 2000), true, 2000, 2000, false},
      {"png cut in its data", smallPNG.substr(0, smallPNG.size() - 20), false, 0, 0, false},
      {"png without its end", smallPNG.substr(0, smallPNG.size() - 12), false, 0, 0, false},
      {"png cut in its header", smallPNG.substr(0, 20), false, 0, 0, false},
      {"png header that fails its CRC", damagedHeader, false, 0, 0, false},
      {"jpeg cut in its data", photo.substr(0, photo.size() / 2), true, 3264, 2448, false},
      {"jpeg cut in its header", photo.substr(0, 40), false, 0, 0, false},
      {"text", "hello, this is not a picture", false, 0, 0, false},
      {"empty", "", false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = UIImage::imageWithData(data(c.bytes));
    ASSERT_EQ(image != nullptr, c.hasImage);
    if (image == nullptr) {
      // Bytes refused as an image must be refused by the codec as well, so neither way in is laxer
      // than the other.
      EXPECT_EQ(ImageCodec::decode(c.bytes), nullptr);
      continue;
    }
    EXPECT_EQ(image->pixelWidth(), c.width);
    EXPECT_EQ(image->pixelHeight(), c.height);
    // Images made from bytes have a scale of 1, so points equal pixels.
    EXPECT_EQ(image->size(), CGSizeMake(c.width, c.height));
    auto bitmap = image->bitmap();
    EXPECT_EQ(bitmap != nullptr, c.decodes);
    if (bitmap != nullptr) {
      EXPECT_EQ(bitmap->width, c.width);
      // Four bytes a pixel with no padding between rows: the large JPEG gives 3264 * 2448 * 4 =
      // 31961088 bytes.
      EXPECT_EQ(bitmap->rgba.size(), std::size_t(c.width) * c.height * 4);
    }
    // Decoded once, kept.
    EXPECT_EQ(image->bitmap(), bitmap);
  }
}

TEST(UIImage, PngPixelsComeBackExactly) {
  // A translucent gradient, so colour values that were multiplied by alpha and rounded on the way
  // would show up as a difference.
  auto rgba = fixtures::gradient(7, 5, false);
  auto image = UIImage::imageWithData(data(fixtures::png(7, 5, rgba)));
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->bitmap(), nullptr);
  EXPECT_EQ(image->bitmap()->rgba, rgba);
}

TEST(UIImage, FilesByDevicePath) {
  root::reset();
  const std::string picture = fixtures::png(40, 20, fixtures::gradient(40, 20, true));
  root::write("/pictures/bannerbg@2x.png", picture);
  root::write("/pictures/plain.png", picture);
  // No extension: the "@2x" at the end of the name has to be enough for a scale of 2.
  root::write("/pictures/photo@2x", picture);
  // The signature is right and what follows is not, so looking at the first bytes alone would
  // accept it.
  root::write("/pictures/broken.png", "\x89PNG\r\n\x1a\n garbage");
  root::makeFolder("/pictures/folder.png");
  struct Case {
    const char* path;
    bool hasImage;
    CGFloat scale;
    const char* name;
  };
  // The rows without an image cover damaged content, a folder, a missing file and a path that
  // climbs above the root; each gives null.
  const Case cases[] = {
      {"/pictures/bannerbg@2x.png", true, 2, "bannerbg@2x.png"},
      {"/pictures/plain.png", true, 1, "plain.png"},
      {"/pictures/photo@2x", true, 2, "photo@2x"},
      {"/pictures/broken.png", false, 0, ""},
      {"/pictures/folder.png", false, 0, ""},
      {"/pictures/missing.png", false, 0, ""},
      {"/pictures/../../../../etc/passwd", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto image = UIImage::imageWithContentsOfFile(c.path);
    ASSERT_EQ(image != nullptr, c.hasImage);
    if (image != nullptr) {
      EXPECT_EQ(image->scale(), c.scale);
      EXPECT_EQ(image->name(), c.name);
      // The file is 40 x 20 pixels: 20 x 10 points at scale 2, and 40 x 20 at scale 1.
      EXPECT_EQ(image->size(), CGSizeMake(40 / c.scale, 20 / c.scale));
      // The image keeps the file's own bytes, not a new encoding of them.
      EXPECT_EQ(image->data()->bytes(), picture);
    }
  }
  EXPECT_EQ(UIImage::imageWithContentsOfFile(nullptr), nullptr);
  // A full device path goes to the file, not to the bundle.
  auto named = UIImage::imageNamed("/pictures/bannerbg@2x.png");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->scale(), 2);
}

TEST(UIImage, BitmapsAreCheckedAgainstTheirSize) {
  auto rgba = fixtures::gradient(3, 2, false);
  // 3 x 2 pixels need 24 bytes, which is what the gradient has. At scale 2 they measure 1.5 x 1
  // points, so sizes are not rounded to whole points.
  auto image = UIImage::imageWithBitmap({3, 2, rgba}, 2);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size(), CGSizeMake(1.5, 1));
  EXPECT_EQ(image->bitmap()->rgba, rgba);
  EXPECT_EQ(image->name(), "");
  // 3 x 3 would need 36 bytes and gets 24.
  EXPECT_EQ(UIImage::imageWithBitmap({3, 3, rgba}), nullptr);
  EXPECT_EQ(UIImage::imageWithBitmap({0, 0, {}}), nullptr);
  // The buffer has the right length here, so it is the side of 9000 that is refused.
  EXPECT_EQ(UIImage::imageWithBitmap({9000, 1, std::vector<std::uint8_t>(9000 * 4)}), nullptr);
}

// Gives the pixels of a PNG, or nullopt, which equals no vector and so fails the comparison in the
// caller. The signature is checked first, so that a JPEG handed back unchanged does not pass for a
// PNG.
std::optional<std::vector<std::uint8_t>> decodedPNG(const Ref<NSData>& png) {
  if (png == nullptr || !png->bytes().starts_with("\x89PNG")) {
    return std::nullopt;
  }
  auto bitmap = ImageCodec::decode(png->bytes());
  if (bitmap == nullptr) {
    return std::nullopt;
  }
  return bitmap->rgba;
}

TEST(UIImagePNGRepresentation, IsLossless) {
  auto translucent = fixtures::gradient(64, 48, false);
  auto opaque = fixtures::gradient(64, 48, true);
  const std::string pngBytes = fixtures::png(64, 48, translucent);

  // From PNG bytes: those bytes.
  auto fromPNG = UIImage::imageWithData(data(pngBytes));
  EXPECT_EQ(UIImagePNGRepresentation(fromPNG)->bytes(), pngBytes);

  struct Case {
    const char* name;
    Ref<UIImage> image;
    std::vector<std::uint8_t> pixels;
    // The signature, chunk length and type, width and height fill bytes 0 to 23, and byte 24 is
    // the bit depth, so the colour type comes at 25.
    char colourType; // byte 25 of the file: 2 RGB, 6 RGBA
  };
  auto photo = UIImage::imageWithData(data(fixtures::jpeg(64, 48)));
  ASSERT_NE(photo, nullptr);
  // One row has no row above it to filter against; one column, no neighbour.
  auto row = fixtures::gradient(7, 1, false), column = fixtures::gradient(1, 5, true);
  // An opaque picture is written without alpha, a translucent one with it. The JPEG is compared
  // with its own decoded pixels, because JPEG does not keep the source exactly.
  const Case cases[] = {
      {"one row", UIImage::imageWithBitmap({7, 1, row}), row, 6},
      {"one column", UIImage::imageWithBitmap({1, 5, column}), column, 2},
      {"translucent bitmap", UIImage::imageWithBitmap({64, 48, translucent}), translucent, 6},
      {"opaque bitmap", UIImage::imageWithBitmap({64, 48, opaque}), opaque, 2},
      {"jpeg", photo, photo->bitmap()->rgba, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<NSData> png = UIImagePNGRepresentation(c.image);
    EXPECT_EQ(decodedPNG(png), c.pixels);
    // Asserted, since the next line reads byte 25.
    ASSERT_GT(png->length(), 25u);
    EXPECT_EQ(png->bytes()[25], c.colourType);
  }
}

// Made in the bitmap's own memory (an opaque one filtered where it lies), the file is the one
// made beside the pixels, byte for byte.
TEST(ImageCodec, PNGMadeInTheBitmapsMemoryIsTheSameFile) {
  for (auto [width, height] : {std::pair{1u, 1u}, {7u, 1u}, {1u, 5u}, {64u, 48u}}) {
    for (bool opaque : {true, false}) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) +
                   (opaque ? " opaque" : " translucent"));
      ImageBitmap bitmap{width, height, fixtures::gradient(width, height, opaque)};
      std::optional<ByteBuffer> beside = ImageCodec::encodePNG(bitmap);
      // The temporary copy selects the encoding that may work in the pixels' own memory, and
      // leaves bitmap itself whole.
      std::optional<ByteBuffer> inPlace = ImageCodec::encodePNG(ImageBitmap(bitmap));
      ASSERT_TRUE(beside && inPlace);
      EXPECT_EQ(beside->view(), inPlace->view());
    }
  }
  // 2 x 2 pixels need 16 bytes; with 15 there is no file.
  EXPECT_FALSE(ImageCodec::encodePNG(ImageBitmap{2, 2, std::vector<std::uint8_t>(15)}));
}

// A photo's decoded pixels are used up for its PNG only when the image alone holds them; the
// image decodes them again when asked, and pixels held elsewhere are never touched.
TEST(UIImagePNGRepresentation, UsesUpAPhotosPixelsOnlyWhenNothingElseHoldsThem) {
  auto photo = UIImage::imageWithData(data(fixtures::jpeg(64, 48)));
  ASSERT_NE(photo, nullptr);
  // A second owner of the pixels beside the image. While it lives, they must not be given away or
  // changed.
  std::shared_ptr<const ImageBitmap> held = photo->bitmap();
  ASSERT_NE(held, nullptr);
  // A separate copy to compare with, as held would change along with the shared pixels.
  const std::vector<std::uint8_t> pixels = held->rgba;
  EXPECT_EQ(photo->takeDecodedBitmap(), nullptr); // held here
  Ref<NSData> png = UIImagePNGRepresentation(photo);
  EXPECT_EQ(decodedPNG(png), pixels);
  EXPECT_EQ(held->rgba, pixels);
  EXPECT_EQ(photo->bitmap(), held);

  // From here the image is the only owner, so making the PNG may use the pixels up.
  held.reset();
  EXPECT_EQ(decodedPNG(UIImagePNGRepresentation(photo)), pixels);
  ASSERT_NE(photo->bitmap(), nullptr);
  EXPECT_EQ(photo->bitmap()->rgba, pixels); // decoded again
  // Taking the bitmap leaves the image without one until bitmap() is called again, which is why
  // the second take gives null.
  std::shared_ptr<ImageBitmap> taken = photo->takeDecodedBitmap();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->rgba, pixels);
  EXPECT_EQ(photo->takeDecodedBitmap(), nullptr); // not decoded since
  // Pixels given, not decoded here, are never handed over.
  EXPECT_EQ(UIImage::imageWithBitmap({64, 48, pixels})->takeDecodedBitmap(), nullptr);
}

TEST(UIImagePNGRepresentation, NothingForNoImageOrOneThatDoesNotDecode) {
  EXPECT_EQ(UIImagePNGRepresentation(nullptr), nullptr);
  // The header alone is enough for an image, so the null result below comes from the decoding.
  auto undecodable = UIImage::imageWithData(data(fixtures::pngClaiming(64, 64)));
  ASSERT_NE(undecodable, nullptr);
  EXPECT_EQ(UIImagePNGRepresentation(undecodable), nullptr);
}

// A view without a background, a plain colour without a pattern: reading them reaches the nil
// stand-ins, which answer nothing rather than crash.
TEST(UIKitValues, EmptyReferencesAnswerNothing) {
  Ref<UIImage> noImage;
  EXPECT_EQ(noImage->size().width, 0);
  EXPECT_EQ(noImage->bitmap(), nullptr);
  EXPECT_EQ(noImage->data(), nullptr);
  UIView view;
  EXPECT_EQ(view.backgroundColor()->alpha(), 0);
  EXPECT_EQ(view.backgroundColor()->patternImage(), nullptr);
  // Two steps through missing objects: the colour has no pattern image, and asking that for its
  // width still gives 0.
  EXPECT_EQ(UIColor::redColor()->patternImage()->pixelWidth(), 0u);
}

} // namespace
