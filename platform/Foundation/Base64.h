// Base64 as property lists store <data>.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class Base64 {
public:
  // Lines of at most lineLength characters (a multiple of 4), each ending in '\n'.
  static std::string encodeLines(std::string_view bytes, std::size_t lineLength);
  // White space is skipped; nothing for any other character outside the alphabet, or padding
  // in the wrong place.
  static std::optional<std::string> decode(std::string_view text);
};
