/*
 * Turns bytes into lines of Base64 text and back. Encoding cuts the input into pieces of whole
 * three-byte groups, so that only the last line can hold padding. Decoding gathers six bits per
 * character and writes out up to three bytes whenever four places are filled; a single fault
 * refuses the whole text.
 */
#include "Base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c) {
  if (c >= 'A' && c <= 'Z') {
    return c - 'A';
  }
  if (c >= 'a' && c <= 'z') {
    return c - 'a' + 26;
  }
  if (c >= '0' && c <= '9') {
    return c - '0' + 52;
  }
  // Real values are 0 to 63, so -1 can mark any other character.
  return c == '+' ? 62 : c == '/' ? 63 : -1;
}

} // namespace

std::string Base64::encodeLines(std::string_view bytes, std::size_t lineLength) {
  // Four characters carry three bytes: a length of 76 gives 57 bytes a line. Lengths under 4 would
  // give 0 and an endless loop, so they become one group.
  std::size_t chunk = lineLength / 4 * 3;
  if (chunk == 0) {
    chunk = 3;
  }
  std::string out;
  out.reserve(bytes.size() / 3 * 4 + bytes.size() / chunk + 8);
  for (std::size_t start = 0; start < bytes.size(); start += chunk) {
    std::string_view line = bytes.substr(start, chunk);
    for (std::size_t i = 0; i < line.size(); i += 3) {
      // Without the cast a byte past 0x7F could be negative and spill ones over the higher bits.
      unsigned n = static_cast<unsigned char>(line[i]) << 16;
      if (i + 1 < line.size()) {
        n |= static_cast<unsigned char>(line[i + 1]) << 8;
      }
      if (i + 2 < line.size()) {
        n |= static_cast<unsigned char>(line[i + 2]);
      }
      out += kAlphabet[(n >> 18) & 63];
      out += kAlphabet[(n >> 12) & 63];
      out += i + 1 < line.size() ? kAlphabet[(n >> 6) & 63] : '=';
      out += i + 2 < line.size() ? kAlphabet[n & 63] : '=';
    }
    out += '\n';
  }
  return out;
}

std::optional<std::string> Base64::decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  unsigned bits = 0;
  int count = 0;
  int padding = 0;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      continue;
    }
    if (c == '=') {
      // Padding ends a group of four: only the third and fourth places may hold it.
      if (count < 2) {
        return std::nullopt;
      }
      ++padding;
      ++count;
    } else {
      int v = valueOf(c);
      if (v < 0 || padding > 0) {
        return std::nullopt;
      }
      bits = (bits << 6) | static_cast<unsigned>(v);
      ++count;
    }
    if (count == 4) {
      // Moves a short group up to its full 24 bits. "TQ==" gathers 19 * 64 + 16 = 1232, and
      // shifted by 12 its top byte is 77, "M".
      bits <<= 6 * padding;
      out += static_cast<char>((bits >> 16) & 0xFF);
      if (padding < 2) {
        out += static_cast<char>((bits >> 8) & 0xFF);
      }
      if (padding < 1) {
        out += static_cast<char>(bits & 0xFF);
      }
      bits = 0;
      count = 0;
      if (padding > 0) {
        padding = -1; // nothing but white space may follow
      }
    } else if (padding < 0) {
      // Catches a letter after the padded group; a further '=' already fails the count test above.
      return std::nullopt;
    }
  }
  if (count != 0) {
    return std::nullopt;
  }
  return out;
}
