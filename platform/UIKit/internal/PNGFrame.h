// Host only: the frame of a PNG file of 8-bit RGB or RGBA rows in one IDAT chunk, which the
// image codec and the screenshot writer compress into.
#pragma once

#include <cstddef>
#include <cstdint>

class PNGFrame {
public:
  // The signature, IHDR and the IDAT chunk's own header; IDAT's CRC and IEND.
  static constexpr std::size_t kHeader = 8 + 25 + 8, kTrailer = 4 + 12;

  // Writes the signature and IHDR at `at`; returns the IDAT chunk's start, whose data goes 8
  // bytes further on.
  static char* begin(char* at, std::uint32_t width, std::uint32_t height, bool alpha);
  // Closes the IDAT chunk at `idat` over the `compressed` bytes written into it, then writes
  // IEND; returns the end of the file.
  static char* end(char* idat, std::size_t compressed);
};
