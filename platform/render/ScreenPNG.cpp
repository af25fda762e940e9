/*
 * Turns a cairo image surface into a PNG held in memory. encode() checks the surface and picks
 * three or four channels by scanning its alpha, and encodeRows() converts, filters and compresses
 * strip by strip straight into the output buffer. PNGFrame writes what surrounds the compressed
 * data, before and after it.
 */
#include "ScreenPNG.h"

#include "UIKit/internal/PNGFrame.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Sets the size of the filtered buffer: for 640 opaque pixels a row it is 16 * (640 * 3 + 1) =
// 30736 bytes.
constexpr int kStripRows = 16;

bool isOpaque(const unsigned char* data, int width, int height, int stride) {
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t{y} * stride);
    // ANDing a whole row keeps the top byte at 0xff only if each pixel has alpha 255; a single
    // 0xfe clears a bit. The test is made once a row, so a transparent row ends the scan early.
    std::uint32_t all = 0xff000000u;
    for (int x = 0; x < width; ++x) {
      all &= row[x];
    }
    if ((all & 0xff000000u) != 0xff000000u) {
      return false;
    }
  }
  return true;
}

template <int Channels>
std::optional<ByteBuffer> encodeRows(const unsigned char* data, int width, int height, int stride) {
  const std::size_t rowBytes = std::size_t(width) * Channels;
  // Each row carries one extra byte in front, its filter type.
  const std::size_t filtered = (rowBytes + 1) * height;
  // Stored blocks at worst; untouched room costs no memory.
  std::size_t room = filtered + filtered / 1024 + 1024;
  ByteBuffer png = ByteBuffer::forOverwrite(PNGFrame::kHeader + room + PNGFrame::kTrailer);
  char* idat = PNGFrame::begin(png.data(), static_cast<std::uint32_t>(width),
                               static_cast<std::uint32_t>(height), Channels == 4);

  // ISA-L's level 1 works in memory supplied by the caller, which must outlive the stream.
  std::vector<unsigned char> levelBuffer(ISAL_DEF_LVL1_DEFAULT);
  isal_zstream stream;
  isal_deflate_init(&stream);
  stream.level = 1;
  stream.level_buf = levelBuffer.data();
  stream.level_buf_size = static_cast<std::uint32_t>(levelBuffer.size());
  // PNG wants a zlib stream, so the header and checksum are written by the compressor and counted
  // in total_out.
  stream.gzip_flag = IGZIP_ZLIB;
  // A PNG chunk opens with a 4-byte length and a 4-byte type; the data starts after these 8 bytes.
  stream.next_out = reinterpret_cast<std::uint8_t*>(idat + 8);
  stream.avail_out = static_cast<std::uint32_t>(room);
  // Rows of this strip and the last row of the one before, unfiltered, for the Up filter.
  std::vector<unsigned char> strip((rowBytes + 1) * kStripRows), above(rowBytes, 0), row(rowBytes);
  for (int y = 0; y < height;) {
    int rows = std::min(kStripRows, height - y);
    unsigned char* out = strip.data();
    for (int i = 0; i < rows; ++i, ++y) {
      const auto* pixels =
          reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t{y} * stride);
      if constexpr (Channels == 3) {
        // Every pixel is opaque: its colour is stored as it is.
        unsigned char* rgb = row.data();
        for (int x = 0; x < width; ++x, rgb += 3) {
          rgb[0] = static_cast<unsigned char>(pixels[x] >> 16);
          rgb[1] = static_cast<unsigned char>(pixels[x] >> 8);
          rgb[2] = static_cast<unsigned char>(pixels[x]);
        }
      } else {
        ScreenPNG::straightRow(pixels, static_cast<std::uint32_t>(width), row.data());
      }
      *out++ = 2; // Up
      // Differences wrap at 256: 10 under 250 is stored as 16, and a decoder's 250 + 16 gives 10
      // again. The first row is taken against zeros, so it is stored unchanged.
      for (std::size_t x = 0; x < rowBytes; ++x) {
        *out++ = static_cast<unsigned char>(row[x] - above[x]);
      }
      // The row just filtered becomes the one above; the old buffer is overwritten by the next
      // row.
      std::swap(row, above);
    }
    stream.next_in = strip.data();
    stream.avail_in = static_cast<std::uint32_t>(out - strip.data());
    // Set with the last strip only, so that the stream is closed there.
    stream.end_of_stream = y == height;
    stream.flush = NO_FLUSH;
    // Leftover input would be lost, since the next strip reuses the same buffer.
    if (isal_deflate(&stream) != COMP_OK || stream.avail_in != 0) {
      return std::nullopt;
    }
  }
  // Confirms that the end of the stream was written out, not just that all input was taken.
  if (stream.internal_state.state != ZSTATE_END) {
    return std::nullopt;
  }
  char* at = PNGFrame::end(idat, stream.total_out);
  png.truncate(static_cast<std::size_t>(at - png.data()));
  png.shrinkToFit();
  return png;
}

} // namespace

std::optional<ByteBuffer> ScreenPNG::encode(cairo_surface_t* surface) {
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    return std::nullopt;
  }
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  if (data == nullptr || width <= 0 || height <= 0) {
    return std::nullopt;
  }
  return isOpaque(data, width, height, stride) ? encodeRows<3>(data, width, height, stride)
                                               : encodeRows<4>(data, width, height, stride);
}
