/*
 * Compares a rendered picture with a stored PNG, pixel by pixel, and answers with a GoogleTest
 * result. When VANTREL_UPDATE_GOLDEN is 1 it stores the picture as the new golden and succeeds
 * without comparing. If the golden is missing, does not decode, has another size or differs too
 * much, the rendered picture is saved under the binary directory for inspection.
 */
#include "GoldenImage.h"

#include "UIKit/ImageCodec.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

// Gives no value only when the file cannot be opened; an empty file gives an empty string, which
// goes on to the decoder.
std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool writeFile(const std::string& path, std::string_view bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

} // namespace

std::string GoldenImage::goldenPath(const std::string& name) {
  return std::string(VANTREL_SOURCE_DIR) + "/tests/render/golden/" + name + ".png";
}

::testing::AssertionResult GoldenImage::matches(const std::string& name,
                                                const ImageBitmap& actual) {
  std::optional<ByteBuffer> png = ImageCodec::encodePNG(actual);
  if (!png) {
    return ::testing::AssertionFailure() << name << ": the picture does not encode";
  }
  const char* update = std::getenv("VANTREL_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    if (!writeFile(goldenPath(name), png->view())) {
      return ::testing::AssertionFailure() << "cannot write " << goldenPath(name);
    }
    return ::testing::AssertionSuccess() << "updated " << goldenPath(name);
  }
  std::string actualPath = std::string(VANTREL_BINARY_DIR) + "/render-actual/" + name + ".png";
  // Saves the picture, then returns a failure for the caller to stream its message into.
  auto fail = [&]() {
    writeFile(actualPath, png->view());
    return ::testing::AssertionFailure();
  };
  std::optional<std::string> bytes = readFile(goldenPath(name));
  // A missing golden and one that does not decode both become null and share the message below.
  std::shared_ptr<ImageBitmap> golden = bytes ? ImageCodec::decode(*bytes) : nullptr;
  if (!golden) {
    return fail() << "no golden picture " << goldenPath(name) << " (rendered: " << actualPath
                  << "; VANTREL_UPDATE_GOLDEN=1 makes it)";
  }
  // Must precede the loop, which uses one index for both pixel buffers.
  if (golden->width != actual.width || golden->height != actual.height) {
    return fail() << name << ": " << actual.width << "x" << actual.height << ", golden "
                  << golden->width << "x" << golden->height << " (rendered: " << actualPath << ")";
  }
  // Goldens of opaque screens are stored without alpha; the decoder gives them alpha 255.
  std::size_t differing = 0;
  int largest = 0;
  std::size_t pixels = std::size_t{actual.width} * actual.height;
  for (std::size_t i = 0; i < pixels; ++i) {
    // The largest difference among the four channels decides, so a pixel counts once however many
    // of them are off.
    int worst = 0;
    for (int c = 0; c < 4; ++c) {
      worst = std::max(worst, std::abs(int{actual.rgba[4 * i + c]} - int{golden->rgba[4 * i + c]}));
    }
    largest = std::max(largest, worst);
    differing += worst > kChannelTolerance ? 1 : 0;
  }
  // Exactly the allowed share still passes. The largest step is for the message and does not
  // affect the result.
  if (static_cast<double>(differing) > kDifferingFraction * static_cast<double>(pixels)) {
    return fail() << name << ": " << differing << " of " << pixels
                  << " pixels differ from the golden (largest step " << largest
                  << "); rendered: " << actualPath;
  }
  return ::testing::AssertionSuccess();
}
