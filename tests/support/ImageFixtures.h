// Picture files made by the tests: well-formed, hostile and broken ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// RGBA pixels of a w x h picture with a gradient and varying alpha (opaque when asked).
std::vector<std::uint8_t> gradient(std::uint32_t width, std::uint32_t height, bool opaque);
// A PNG of RGBA pixels (colour type 6), written here with zlib, not by the code under test.
std::string png(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba);
// A PNG whose header declares the size but whose image data is one row of zeros.
std::string pngClaiming(std::uint32_t width, std::uint32_t height);
// A PNG whose image data really inflates to the whole declared RGBA size, all zeros; the file
// stays small.
std::string pngBomb(std::uint32_t width, std::uint32_t height);
// A JPEG of the gradient, quality 90.
std::string jpeg(std::uint32_t width, std::uint32_t height);

} // namespace fixtures
