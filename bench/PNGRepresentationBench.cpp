// A picked photo to PNG data (UIImagePNGRepresentation), against libspng's default encoder on
// the same pixels.
#include "PairedRun.h"
#include "UIKit/ImageCodec.h"
#include "UIKit/UIImage.h"

#include <benchmark/benchmark.h>
#include <spng.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr std::uint32_t kWidth = 3264, kHeight = 2448;

std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

// Smooth noise in [0, 1): random values on a lattice of `cell` pixels, blended smoothly.
double valueNoise(std::uint32_t x, std::uint32_t y, std::uint32_t cell, std::uint32_t seed) {
  std::uint32_t cx = x / cell, cy = y / cell;
  double fx = static_cast<double>(x % cell) / cell, fy = static_cast<double>(y % cell) / cell;
  auto at = [&](std::uint32_t i, std::uint32_t j) { return (hash(i, j, seed) >> 8) / 16777216.0; };
  auto smooth = [](double t) { return t * t * (3 - 2 * t); };
  double sx = smooth(fx), sy = smooth(fy);
  double top = at(cx, cy) + (at(cx + 1, cy) - at(cx, cy)) * sx;
  double bottom = at(cx, cy + 1) + (at(cx + 1, cy + 1) - at(cx, cy + 1)) * sx;
  return top + (bottom - top) * sy;
}

std::uint8_t clampByte(double v) {
  return static_cast<std::uint8_t>(std::lround(std::fmin(255, std::fmax(0, v))));
}

// A landscape-like picture: a sky over hills, textured at several scales, with sensor noise;
// the same every run.
std::vector<std::uint8_t> photoPixels() {
  std::vector<std::uint8_t> rgb(std::size_t{kWidth} * kHeight * 3);
  std::uint32_t state = 0x9e3779b9u;
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      double u = static_cast<double>(x) / kWidth, v = static_cast<double>(y) / kHeight;
      double horizon = 0.55 + 0.08 * std::sin(u * 7.1) + 0.04 * std::sin(u * 23.0 + 1.3);
      double texture = valueNoise(x, y, 256, 1) * 0.5 + valueNoise(x, y, 48, 2) * 0.3 +
                       valueNoise(x, y, 6, 3) * 0.2;
      double r, g, b;
      if (v < horizon) {
        double clouds = std::pow(valueNoise(x, y, 320, 4) * 0.7 + valueNoise(x, y, 60, 5) * 0.3, 2);
        r = 70 + 110 * v + 120 * clouds;
        g = 120 + 90 * v + 110 * clouds;
        b = 200 + 40 * v + 40 * clouds;
      } else {
        double depth = (v - horizon) / (1 - horizon);
        r = 60 + 70 * texture + 50 * depth;
        g = 90 + 80 * texture - 20 * depth;
        b = 30 + 40 * texture;
      }
      double shade = 1 - 0.35 * ((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5));
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      double grain = static_cast<double>(state % 9) - 4;
      std::uint8_t* p = &rgb[(std::size_t{y} * kWidth + x) * 3];
      p[0] = clampByte(r * shade + grain);
      p[1] = clampByte(g * shade + grain);
      p[2] = clampByte(b * shade + grain);
    }
  }
  return rgb;
}

// The photo as the library holds it: a camera's JPEG.
std::string photoJPEG() {
  std::vector<std::uint8_t> rgb = photoPixels();
  tjhandle encoder = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (encoder == nullptr || tjCompress2(encoder, rgb.data(), kWidth, 0, kHeight, TJPF_RGB, &jpeg,
                                        &size, TJSAMP_420, 92, TJFLAG_ACCURATEDCT) != 0) {
    throw std::runtime_error("cannot make the photo");
  }
  std::string bytes(reinterpret_cast<const char*>(jpeg), size);
  tjFree(jpeg);
  tjDestroy(encoder);
  return bytes;
}

// The picked photo, decoded as the picker does before it hands the image over.
const std::shared_ptr<UIImage>& pickedPhoto() {
  static const std::shared_ptr<UIImage> image = [] {
    auto picked = UIImage::imageWithData(std::make_shared<NSData>(photoJPEG()));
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
  ihdr.width = kWidth;
  ihdr.height = kHeight;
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
// (the photo is opaque), so that it writes what the photo holds and nothing more.
void BM_PhotoPNGRepresentation(benchmark::State& state) {
  const std::shared_ptr<UIImage>& photo = pickedPhoto();
  const std::vector<std::uint8_t>& rgba = photo->bitmap()->rgba;
  std::vector<std::uint8_t> rgb(rgba.size() / 4 * 3);
  for (std::size_t from = 0, to = 0; from < rgba.size(); from += 4, to += 3) {
    rgb[to] = rgba[from];
    rgb[to + 1] = rgba[from + 1];
    rgb[to + 2] = rgba[from + 2];
  }
  std::size_t size = 0, floorSize = 0;
  runPaired(state, {nullptr, [&] { size = UIImagePNGRepresentation(photo)->length(); }},
            {nullptr, [&] { floorSize = encodeWithDefaults(rgb); }});
  Ref<NSData> png = UIImagePNGRepresentation(photo);
  std::shared_ptr<ImageBitmap> decoded = ImageCodec::decode(png->bytes());
  bool lossless = decoded != nullptr && decoded->rgba == rgba;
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
