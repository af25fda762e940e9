/*
 * Both public methods run the same left-to-right pass, which copies valid UTF-8 sequences whole
 * and decides on any other byte by itself. An invalid byte costs only itself: the pass moves on by
 * one and tries again, so good text after it survives. The quote flag adds escapes for backslash
 * and double quote.
 */
#include "DisplayText.h"

#include <fmt/core.h>

namespace {

// The length of the valid UTF-8 sequence at text[i], or 0.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  // C0 and C1 could only begin overlong forms, and 80 to BF only continue a sequence, so none of
  // them may lead.
  std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (length == 0 || i + length > text.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      return 0;
    }
  }
  // The length is at least 2 here, so this read is in range. U+0085 arrives as C2 85, is turned
  // down as a C1 control and is shown as \xc2\x85.
  unsigned char second = byte(i + 1);
  bool overlongOrOutside = (lead == 0xE0 && second < 0xA0) || (lead == 0xF0 && second < 0x90) ||
                           (lead == 0xF4 && second > 0x8F);
  bool surrogate = lead == 0xED && second >= 0xA0;
  bool c1Control = lead == 0xC2 && second < 0xA0;
  return overlongOrOutside || surrogate || c1Control ? 0 : length;
}

std::string escape(std::string_view text, bool quote) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      if (std::size_t length = sequenceLength(text, i)) {
        out.append(text.substr(i, length));
        i += length;
        continue;
      }
    }
    ++i;
    switch (c) {
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\\':
      out += quote ? "\\\\" : "\\";
      break;
    case '"':
      out += quote ? "\\\"" : "\"";
      break;
    default:
      if (c < 0x20 || c >= 0x7F) {
        out += fmt::format("\\x{:02x}", c);
      } else {
        out += static_cast<char>(c);
      }
    }
  }
  return out;
}

} // namespace

std::string DisplayText::oneLine(std::string_view text) {
  return escape(text, false);
}

std::string DisplayText::quoted(std::string_view text) {
  return "\"" + escape(text, true) + "\"";
}
