#include "ImageCodec.h"

#include "internal/PNGFrame.h"

#include <libdeflate.h>
#include <spng.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr unsigned char kPNGSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Ancillary chunks (text, profiles) are not needed for the pixels: keep them small.
constexpr std::size_t kChunkSizeLimit = 1u << 20;
constexpr std::size_t kChunkCacheLimit = 4u << 20;

bool isPNG(std::string_view bytes) {
  return bytes.size() >= sizeof kPNGSignature &&
         std::memcmp(bytes.data(), kPNGSignature, sizeof kPNGSignature) == 0;
}

bool isJPEG(std::string_view bytes) {
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
         static_cast<unsigned char>(bytes[1]) == 0xd8 &&
         static_cast<unsigned char>(bytes[2]) == 0xff;
}

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  auto byte = [&](std::size_t i) {
    return std::uint32_t(static_cast<unsigned char>(bytes[at + i]));
  };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Whether the chunks run whole from the signature to IEND: a file cut short is no picture.
// Only the chunk lengths are read; nothing is inflated.
bool pngIsWhole(std::string_view bytes) {
  std::size_t at = sizeof kPNGSignature;
  while (bytes.size() - at >= 12) {
    std::uint32_t length = bigEndian32(bytes, at);
    std::string_view type = bytes.substr(at + 4, 4);
    if (length > 0x7fffffffu || bytes.size() - at - 12 < length) {
      return false;
    }
    if (type == "IEND") {
      return true;
    }
    at += 12 + std::size_t{length};
  }
  return false;
}

// CRC-32 as PNG defines it (zlib's), for the one chunk read here.
std::uint32_t chunkCRC(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

bool pngDepthFits(unsigned colourType, unsigned depth) {
  switch (colourType) {
  case 0: // grey
    return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
  case 3: // palette
    return depth == 1 || depth == 2 || depth == 4 || depth == 8;
  case 2: // RGB
  case 4: // grey and alpha
  case 6: // RGBA
    return depth == 8 || depth == 16;
  default:
    return false;
  }
}

// The size that the first chunk (IHDR) declares, checked as the decoder checks it (CRC,
// depth for the colour type, methods, limits) but without setting a decoder up: loading a
// picture only needs its size.
std::optional<ImageCodec::Header> readPNGHeader(std::string_view bytes) {
  constexpr std::size_t at = sizeof kPNGSignature;
  constexpr std::size_t kChunk = 12 + 13;
  if (bytes.size() < at + kChunk || bigEndian32(bytes, at) != 13 ||
      bytes.substr(at + 4, 4) != "IHDR" ||
      chunkCRC(bytes.substr(at + 4, 4 + 13)) != bigEndian32(bytes, at + 8 + 13)) {
    return std::nullopt;
  }
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + 8 + i]); };
  std::uint32_t width = bigEndian32(bytes, at + 8);
  std::uint32_t height = bigEndian32(bytes, at + 12);
  if (!pngDepthFits(byte(9), byte(8)) || byte(10) != 0 || byte(11) != 0 || byte(12) > 1 ||
      !ImageCodec::withinLimits(width, height) || !pngIsWhole(bytes)) {
    return std::nullopt;
  }
  return ImageCodec::Header{ImageCodec::Format::PNG, width, height};
}

struct SpngContext {
  explicit SpngContext(int flags) : ctx(spng_ctx_new(flags)) {}
  ~SpngContext() { spng_ctx_free(ctx); }
  SpngContext(const SpngContext&) = delete;
  SpngContext& operator=(const SpngContext&) = delete;
  spng_ctx* ctx;
};

// A decoder over whole PNG bytes with the limits set, its header read; false when refused.
bool openPNG(SpngContext& png, std::string_view bytes, spng_ihdr* ihdr) {
  return png.ctx != nullptr &&
         spng_set_image_limits(png.ctx, ImageCodec::kMaximumSide, ImageCodec::kMaximumSide) == 0 &&
         spng_set_chunk_limits(png.ctx, kChunkSizeLimit, kChunkCacheLimit) == 0 &&
         spng_set_png_buffer(png.ctx, bytes.data(), bytes.size()) == 0 &&
         spng_get_ihdr(png.ctx, ihdr) == 0 && ImageCodec::withinLimits(ihdr->width, ihdr->height) &&
         pngIsWhole(bytes);
}

struct TurboJPEG {
  TurboJPEG() : handle(tjInitDecompress()) {}
  ~TurboJPEG() {
    if (handle != nullptr) {
      tjDestroy(handle);
    }
  }
  TurboJPEG(const TurboJPEG&) = delete;
  TurboJPEG& operator=(const TurboJPEG&) = delete;
  tjhandle handle;
};

bool readJPEGHeader(const TurboJPEG& jpeg, std::string_view bytes, int* width, int* height) {
  int subsampling = 0, colorspace = 0;
  return jpeg.handle != nullptr &&
         tjDecompressHeader3(jpeg.handle, reinterpret_cast<const unsigned char*>(bytes.data()),
                             static_cast<unsigned long>(bytes.size()), width, height, &subsampling,
                             &colorspace) == 0 &&
         *width > 0 && *height > 0 && ImageCodec::withinLimits(*width, *height);
}

std::shared_ptr<ImageBitmap> decodePNG(std::string_view bytes) {
  SpngContext png(0);
  spng_ihdr ihdr{};
  std::size_t size = 0;
  if (!openPNG(png, bytes, &ihdr) || spng_decoded_image_size(png.ctx, SPNG_FMT_RGBA8, &size) != 0 ||
      size != std::size_t{ihdr.width} * ihdr.height * 4) {
    return nullptr;
  }
  auto bitmap = std::make_shared<ImageBitmap>();
  bitmap->width = ihdr.width;
  bitmap->height = ihdr.height;
  bitmap->rgba.resize(size);
  if (spng_decode_image(png.ctx, bitmap->rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) !=
      0) {
    return nullptr;
  }
  return bitmap;
}

std::shared_ptr<ImageBitmap> decodeJPEG(std::string_view bytes) {
  TurboJPEG jpeg;
  int width = 0, height = 0;
  if (!readJPEGHeader(jpeg, bytes, &width, &height)) {
    return nullptr;
  }
  auto bitmap = std::make_shared<ImageBitmap>();
  bitmap->width = static_cast<std::uint32_t>(width);
  bitmap->height = static_cast<std::uint32_t>(height);
  bitmap->rgba.resize(std::size_t(width) * height * 4);
  // A warning (truncated data, a corrupt segment) is a failure; too many progressive scans
  // (a way to make decoding take forever) are refused.
  if (tjDecompress2(jpeg.handle, reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<unsigned long>(bytes.size()), bitmap->rgba.data(), width, 0, height,
                    TJPF_RGBA, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
    return nullptr;
  }
  return bitmap;
}

// The rows as PNG's Up filter leaves them (each row less the one above, byte by byte), packed to
// Channels of the RGBA on the way: one pass over the pixels.
template <std::size_t Channels>
std::vector<std::uint8_t> upFilteredRows(const ImageBitmap& bitmap) {
  const std::size_t width = bitmap.width, rowBytes = width * Channels;
  std::vector<std::uint8_t> rows((rowBytes + 1) * bitmap.height);
  std::uint8_t* out = rows.data();
  for (std::uint32_t y = 0; y < bitmap.height; ++y) {
    const std::uint8_t* row = &bitmap.rgba[std::size_t{y} * width * 4];
    *out++ = 2;
    if (y == 0) {
      for (std::size_t x = 0; x < width; ++x, out += Channels) {
        std::memcpy(out, row + x * 4, Channels);
      }
      continue;
    }
    const std::uint8_t* above = row - width * 4;
    for (std::size_t x = 0; x < width; ++x) {
      for (std::size_t c = 0; c < Channels; ++c) {
        *out++ = static_cast<std::uint8_t>(row[x * 4 + c] - above[x * 4 + c]);
      }
    }
  }
  return rows;
}

// upFilteredRows<3> over the bitmap's own memory: each filtered row (one byte shorter than a
// quarter of its RGBA) is written no further than the pixels already read, so only the row
// being read and the one above are kept aside. Returns the size of the rows.
std::size_t upFilterOpaqueInPlace(ImageBitmap& bitmap) {
  const std::size_t width = bitmap.width, rgbaBytes = width * 4;
  std::vector<std::uint8_t> above(rgbaBytes, 0), row(rgbaBytes);
  std::uint8_t* out = bitmap.rgba.data();
  for (std::uint32_t y = 0; y < bitmap.height; ++y) {
    std::memcpy(row.data(), &bitmap.rgba[std::size_t{y} * rgbaBytes], rgbaBytes);
    *out++ = 2;
    for (std::size_t x = 0; x < rgbaBytes; x += 4, out += 3) {
      out[0] = static_cast<std::uint8_t>(row[x] - above[x]);
      out[1] = static_cast<std::uint8_t>(row[x + 1] - above[x + 1]);
      out[2] = static_cast<std::uint8_t>(row[x + 2] - above[x + 2]);
    }
    std::swap(row, above);
  }
  return static_cast<std::size_t>(out - bitmap.rgba.data());
}

struct DeflateCompressor {
  // libdeflate's fastest level: as small as zlib's default level on photos, many times faster.
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  ~DeflateCompressor() { libdeflate_free_compressor(compressor); }
};

// The PNG file of filtered rows: signature, IHDR, one IDAT compressed in place, IEND.
std::optional<ByteBuffer> writePNGFrame(std::uint32_t width, std::uint32_t height, bool opaque,
                                        const std::uint8_t* rows, std::size_t size) {
  DeflateCompressor deflate;
  if (deflate.compressor == nullptr) {
    return std::nullopt;
  }
  std::size_t room = libdeflate_zlib_compress_bound(deflate.compressor, size);
  // Untouched room costs no memory: only what the compressor writes is ever resident.
  ByteBuffer png = ByteBuffer::forOverwrite(PNGFrame::kHeader + room + PNGFrame::kTrailer);
  char* idat = PNGFrame::begin(png.data(), width, height, !opaque);
  std::size_t compressed = libdeflate_zlib_compress(deflate.compressor, rows, size, idat + 8, room);
  if (compressed == 0 || compressed > 0x7fffffffu) {
    return std::nullopt;
  }
  char* at = PNGFrame::end(idat, compressed);
  png.truncate(static_cast<std::size_t>(at - png.data()));
  png.shrinkToFit();
  return png;
}

} // namespace

bool ImageCodec::withinLimits(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width <= kMaximumSide && height <= kMaximumSide &&
         width * height * 4 <= kMaximumDecodedBytes;
}

std::optional<ImageCodec::Header> ImageCodec::readHeader(std::string_view bytes) {
  if (isPNG(bytes)) {
    return readPNGHeader(bytes);
  }
  if (isJPEG(bytes)) {
    TurboJPEG jpeg;
    int width = 0, height = 0;
    if (readJPEGHeader(jpeg, bytes, &width, &height)) {
      return Header{Format::JPEG, static_cast<std::uint32_t>(width),
                    static_cast<std::uint32_t>(height)};
    }
  }
  return std::nullopt;
}

std::shared_ptr<ImageBitmap> ImageCodec::decode(std::string_view bytes) {
  if (isPNG(bytes)) {
    return decodePNG(bytes);
  }
  if (isJPEG(bytes)) {
    return decodeJPEG(bytes);
  }
  return nullptr;
}

namespace {

bool isEncodable(const ImageBitmap& bitmap) {
  return ImageCodec::withinLimits(bitmap.width, bitmap.height) &&
         bitmap.rgba.size() == std::size_t{bitmap.width} * bitmap.height * 4;
}

bool isOpaque(const ImageBitmap& bitmap) {
  for (std::size_t i = 3; i < bitmap.rgba.size(); i += 4) {
    if (bitmap.rgba[i] != 0xff) {
      return false;
    }
  }
  return true;
}

} // namespace

std::optional<ByteBuffer> ImageCodec::encodePNG(const ImageBitmap& bitmap) {
  if (!isEncodable(bitmap)) {
    return std::nullopt;
  }
  bool opaque = isOpaque(bitmap);
  std::vector<std::uint8_t> rows = opaque ? upFilteredRows<3>(bitmap) : upFilteredRows<4>(bitmap);
  return writePNGFrame(bitmap.width, bitmap.height, opaque, rows.data(), rows.size());
}

std::optional<ByteBuffer> ImageCodec::encodePNG(ImageBitmap&& bitmap) {
  if (!isEncodable(bitmap) || !isOpaque(bitmap)) {
    // With alpha a filtered row is longer than its pixels: filtered beside them.
    return encodePNG(std::as_const(bitmap));
  }
  std::size_t size = upFilterOpaqueInPlace(bitmap);
  return writePNGFrame(bitmap.width, bitmap.height, true, bitmap.rgba.data(), size);
}
