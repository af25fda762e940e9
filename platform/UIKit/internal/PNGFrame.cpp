#include "PNGFrame.h"

#include <libdeflate.h>

#include <cstring>

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

void putBigEndian32(char* at, std::uint32_t value) {
  at[0] = static_cast<char>(value >> 24);
  at[1] = static_cast<char>(value >> 16);
  at[2] = static_cast<char>(value >> 8);
  at[3] = static_cast<char>(value);
}

// Writes a chunk's length and type at `at` and its CRC after `length` bytes of data, which the
// caller has put in place. Returns the end of the chunk.
char* closeChunk(char* at, const char (&type)[5], std::size_t length) {
  putBigEndian32(at, static_cast<std::uint32_t>(length));
  std::memcpy(at + 4, type, 4);
  putBigEndian32(at + 8 + length, libdeflate_crc32(0, at + 4, length + 4));
  return at + 12 + length;
}

} // namespace

char* PNGFrame::begin(char* at, std::uint32_t width, std::uint32_t height, bool alpha) {
  std::memcpy(at, kSignature, sizeof kSignature);
  at += sizeof kSignature;
  putBigEndian32(at + 8, width);
  putBigEndian32(at + 12, height);
  const char ihdr[5] = {8, static_cast<char>(alpha ? 6 : 2), 0, 0, 0};
  std::memcpy(at + 16, ihdr, 5);
  return closeChunk(at, "IHDR", 13);
}

char* PNGFrame::end(char* idat, std::size_t compressed) {
  return closeChunk(closeChunk(idat, "IDAT", compressed), "IEND", 0);
}
