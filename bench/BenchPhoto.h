// A camera photo made for the benchmarks: a 3264 x 2448 landscape, the same every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench_photo {

constexpr std::uint32_t kWidth = 3264, kHeight = 2448;

// Its pixels, RGB.
std::vector<std::uint8_t> pixels();
// As the photo library holds it: a camera's JPEG.
std::string jpeg();

} // namespace bench_photo
