// A picked photo to PNG data (UIImagePNGRepresentation), against libspng's default encoder on
// the same pixels.
#include "BenchPhoto.h"
#include "PairedRun.h"
#include "UIKit/ImageCodec.h"
#include "UIKit/UIImage.h"

#include <benchmark/benchmark.h>
#include <spng.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

// The picked photo, decoded as the picker does before it hands the image over.
const Ref<UIImage>& pickedPhoto() {
  static const Ref<UIImage> image = [] {
    auto picked = UIImage::imageWithData(std::make_shared<NSData>(bench_photo::jpeg()));
    if (picked == nullptr || picked->bitmap() == nullptr) {
      throw std::runtime_error("the photo does not decode");
    }
    return picked;
  }();
  return image;
}

std::size_t encodeWithDefaults(const std::vector<std::uint8_t>& rgb) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_ihdr ihdr{};
  ihdr.width = bench_photo::kWidth;
  ihdr.height = bench_photo::kHeight;
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  std::size_t length = 0;
  int error = 0;
  if (ctx == nullptr || spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1) != 0 ||
      spng_set_ihdr(ctx, &ihdr) != 0 ||
      spng_encode_image(ctx, rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) {
    throw std::runtime_error("libspng cannot encode the photo");
  }
  std::free(spng_get_png_buffer(ctx, &length, &error));
  spng_ctx_free(ctx);
  return length;
}

// UIImagePNGRepresentation against libspng with its defaults, given the photo's pixels as RGB
// (the photo is opaque), so that it writes what the photo holds and nothing more. As in the
// app, only the image holds its decoded pixels, which the PNG uses up: each run finds them
// decoded again, untimed, as the picker hands them over.
void BM_PhotoPNGRepresentation(benchmark::State& state) {
  const Ref<UIImage>& photo = pickedPhoto();
  const std::vector<std::uint8_t> rgba = photo->bitmap()->rgba;
  std::vector<std::uint8_t> rgb(rgba.size() / 4 * 3);
  for (std::size_t from = 0, to = 0; from < rgba.size(); from += 4, to += 3) {
    rgb[to] = rgba[from];
    rgb[to + 1] = rgba[from + 1];
    rgb[to + 2] = rgba[from + 2];
  }
  std::size_t size = 0, floorSize = 0;
  auto decoded = [&] {
    if (photo->bitmap() == nullptr) {
      throw std::runtime_error("the photo does not decode");
    }
  };
  runPaired(state, {decoded, [&] { size = UIImagePNGRepresentation(photo)->length(); }},
            {nullptr, [&] { floorSize = encodeWithDefaults(rgb); }});
  Ref<NSData> png = UIImagePNGRepresentation(photo);
  std::shared_ptr<ImageBitmap> fromPNG = ImageCodec::decode(png->bytes());
  bool lossless = fromPNG != nullptr && fromPNG->rgba == rgba;
  if (!lossless) {
    state.SkipWithError("the PNG data does not hold the photo's pixels");
  }
  state.counters["bytes"] = static_cast<double>(size);
  state.counters["floor_bytes"] = static_cast<double>(floorSize);
  state.counters["size_ratio"] = static_cast<double>(size) / static_cast<double>(floorSize);
  state.counters["lossless"] = lossless ? 1 : 0;
}
BENCHMARK(BM_PhotoPNGRepresentation)->Iterations(4)->Unit(benchmark::kMillisecond);

} // namespace
