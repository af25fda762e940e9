/*
 * Computes a landscape pixel by pixel and compresses it in memory. Layers of lattice noise give
 * clouds and ground their texture, and a running generator adds grain. Seeds and starting state
 * are constants, so the result does not change between calls.
 */
#include "BenchPhoto.h"

#include <turbojpeg.h>

#include <cmath>
#include <stdexcept>

namespace bench_photo {

namespace {

// Unsigned overflow wraps by definition, so the mixing is repeatable. The seed gives each noise
// layer its own lattice values.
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
  // The shift leaves 24 bits, and dividing by 2^24 keeps the value below 1.
  auto at = [&](std::uint32_t i, std::uint32_t j) { return (hash(i, j, seed) >> 8) / 16777216.0; };
  // The curve is flat at 0 and 1, so neighbouring cells meet without a crease. For x = 300 and
  // cell 256, fx = 44 / 256 = 0.17 becomes about 0.08.
  auto smooth = [](double t) { return t * t * (3 - 2 * t); };
  double sx = smooth(fx), sy = smooth(fy);
  double top = at(cx, cy) + (at(cx + 1, cy) - at(cx, cy)) * sx;
  double bottom = at(cx, cy + 1) + (at(cx + 1, cy + 1) - at(cx, cy + 1)) * sx;
  return top + (bottom - top) * sy;
}

// Limited before the cast, which would wrap: 263.4 gives 255 and -3.2 gives 0.
std::uint8_t clampByte(double v) {
  return static_cast<std::uint8_t>(std::lround(std::fmin(255, std::fmax(0, v))));
}

// A sky over hills, textured at several scales, with sensor noise.
} // namespace

std::vector<std::uint8_t> pixels() {
  std::vector<std::uint8_t> rgb(std::size_t{kWidth} * kHeight * 3);
  // Must not be 0, since the shifts and XORs below would then yield 0 for ever.
  std::uint32_t state = 0x9e3779b9u;
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      double u = static_cast<double>(x) / kWidth, v = static_cast<double>(y) / kHeight;
      // Stays within 0.55 ± 0.12, so the division by 1 - horizon below is never by zero.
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
      // Darkens towards the edges: 1 at the centre, 1 - 0.35 * 0.5 = 0.825 at a corner.
      double shade = 1 - 0.35 * ((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5));
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      // From -4 to 4, and the same for all three channels, so grain changes brightness more than
      // hue.
      double grain = static_cast<double>(state % 9) - 4;
      std::uint8_t* p = &rgb[(std::size_t{y} * kWidth + x) * 3];
      p[0] = clampByte(r * shade + grain);
      p[1] = clampByte(g * shade + grain);
      p[2] = clampByte(b * shade + grain);
    }
  }
  return rgb;
}

std::string jpeg() {
  std::vector<std::uint8_t> rgb = pixels();
  tjhandle encoder = tjInitCompress();
  unsigned char* encoded = nullptr;
  unsigned long size = 0;
  // Pitch 0 means rows without padding. As `encoded` is null, the library allocates the output,
  // which tjFree() must release after the copy.
  if (encoder == nullptr || tjCompress2(encoder, rgb.data(), kWidth, 0, kHeight, TJPF_RGB, &encoded,
                                        &size, TJSAMP_420, 92, TJFLAG_ACCURATEDCT) != 0) {
    throw std::runtime_error("cannot make the photo");
  }
  std::string bytes(reinterpret_cast<const char*>(encoded), size);
  tjFree(encoded);
  tjDestroy(encoder);
  return bytes;
}

} // namespace bench_photo
