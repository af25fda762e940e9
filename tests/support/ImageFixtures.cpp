/*
 * Builds PNG and JPEG bytes in memory from generated pixels. The PNG makers differ only in the
 * scanline bytes they hand to deflateStream(); withChunks() then wraps the compressed result, so
 * the header's size and the real amount of image data can be set apart. Failures in deflateInit or
 * the JPEG compressor surface as std::runtime_error.
 */
#include "ImageFixtures.h"

#include <turbojpeg.h>
#include <zlib.h>

#include <stdexcept>

namespace fixtures {
namespace {

// Most significant byte first, as PNG wants: 0x01020304 is appended as 01 02 03 04.
void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += static_cast<char>((v >> shift) & 0xff);
  }
}

// The length counts the data alone, while the CRC covers type and data. An empty IEND thus has
// length 0 and a CRC over its four type letters.
void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  put32(out, static_cast<std::uint32_t>(
                 crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

std::string withChunks(std::uint32_t width, std::uint32_t height, const std::string& idat) {
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  put32(ihdr, width);
  put32(ihdr, height);
  // The explicit length keeps the zero bytes; a plain literal would end after \x06.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, deflate, no interlace
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", idat);
  chunk(out, "IEND", "");
  return out;
}

// Deflates `total` bytes produced `piece` at a time.
template <class Producer> std::string deflateStream(std::size_t total, Producer produce) {
  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) {
    throw std::runtime_error("deflateInit");
  }
  std::string out;
  std::vector<unsigned char> buffer(1 << 16);
  std::size_t done = 0;
  // Lives outside the loop because z.next_in points into it until deflate has consumed it all,
  // which can take several passes of the 64 KiB buffer.
  std::string piece;
  int flush = Z_NO_FLUSH;
  do {
    if (z.avail_in == 0 && done < total) {
      // produce(offset, n) must return 1 to n bytes: an empty piece would never advance `done`.
      piece = produce(done, std::min<std::size_t>(total - done, 1 << 20));
      done += piece.size();
      z.next_in = reinterpret_cast<Bytef*>(piece.data());
      z.avail_in = static_cast<uInt>(piece.size());
    }
    // Z_FINISH starts with the last piece and is repeated until Z_STREAM_END. With total 0 it
    // applies at once and gives a valid empty stream.
    flush = done == total ? Z_FINISH : Z_NO_FLUSH;
    z.next_out = buffer.data();
    z.avail_out = static_cast<uInt>(buffer.size());
    int r = deflate(&z, flush);
    out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
    if (r == Z_STREAM_END) {
      break;
    }
  } while (true);
  deflateEnd(&z);
  return out;
}

} // namespace

std::vector<std::uint8_t> gradient(std::uint32_t width, std::uint32_t height, bool opaque) {
  std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
      // The max() avoids a division by zero for a picture one pixel wide. At width 5 the last
      // column gives 4 * 255 / 4 = 255.
      p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1u, width - 1));
      p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1u, height - 1));
      p[2] = static_cast<std::uint8_t>((x + y) & 0xff);
      p[3] = opaque ? 255 : static_cast<std::uint8_t>((x * 7 + y * 3) & 0xff);
    }
  }
  return rgba;
}

std::string png(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba) {
  std::string raw;
  for (std::uint32_t y = 0; y < height; ++y) {
    // Each scanline starts with a filter byte, so a 2 x 2 picture has 2 * (1 + 8) = 18 raw bytes.
    raw += '\0'; // filter: none
    raw.append(reinterpret_cast<const char*>(&rgba[std::size_t(y) * width * 4]), width * 4);
  }
  return withChunks(width, height, deflateStream(raw.size(), [&](std::size_t at, std::size_t n) {
                      return raw.substr(at, n);
                    }));
}

std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
  // Capped at 1024 pixels, so a huge declared width costs 4097 bytes at most.
  std::string row(1 + std::size_t(std::min<std::uint32_t>(width, 1024)) * 4, '\0');
  return withChunks(width, height, deflateStream(row.size(), [&](std::size_t, std::size_t n) {
                      return std::string(n, '\0');
                    }));
}

std::string pngBomb(std::uint32_t width, std::uint32_t height) {
  // The zeros serve as filter bytes too. 1000 x 1000 makes 4,001,000 bytes, produced in four
  // pieces of at most 1 MiB, so the whole is never in memory.
  std::size_t total = (1 + std::size_t(width) * 4) * height;
  return withChunks(width, height, deflateStream(total, [](std::size_t, std::size_t n) {
                      return std::string(n, '\0');
                    }));
}

std::string jpeg(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> rgba = gradient(width, height, true);
  tjhandle handle = tjInitCompress();
  // Null with size 0 lets the library allocate the output, hence tjFree after the copy into
  // `bytes`.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  if (tjCompress2(handle, rgba.data(), static_cast<int>(width), 0, static_cast<int>(height),
                  TJPF_RGBA, &out, &size, TJSAMP_420, 90, 0) != 0) {
    tjDestroy(handle);
    throw std::runtime_error("tjCompress2");
  }
  std::string bytes(reinterpret_cast<char*>(out), size);
  tjFree(out);
  tjDestroy(handle);
  return bytes;
}

} // namespace fixtures
