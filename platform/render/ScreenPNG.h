// A drawn screen (a cairo ARGB32 surface, premultiplied) to PNG in one pass: each strip of rows
// is unpremultiplied, Up-filtered and handed to ISA-L's streaming deflate, so neither an RGBA
// copy nor the filtered rows of the whole screen are made. A screen is mostly flat colour,
// where ISA-L's fastest level is many times faster than libdeflate's, which pays for every
// byte of a long match.
#pragma once

#include "Foundation/ByteBuffer.h"

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <optional>

class ScreenPNG {
public:
  // RGB when every pixel is opaque, RGBA otherwise; nullopt when the surface is not ARGB32.
  static std::optional<ByteBuffer> encode(cairo_surface_t* surface);

  // A row of premultiplied ARGB32 pixels as straight-alpha RGBA.
  static void straightRow(const std::uint32_t* row, std::uint32_t width, unsigned char* out) {
    for (std::uint32_t x = 0; x < width; ++x, out += 4) {
      std::uint32_t p = row[x];
      std::uint32_t a = p >> 24;
      // A screen is nearly all opaque: its pixels need no division.
      auto channel = [a](std::uint32_t c) {
        return static_cast<unsigned char>(
            a == 255 ? c
            : a == 0 ? 0
                     : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
      };
      out[0] = channel((p >> 16) & 0xff);
      out[1] = channel((p >> 8) & 0xff);
      out[2] = channel(p & 0xff);
      out[3] = static_cast<unsigned char>(a);
    }
  }
};
