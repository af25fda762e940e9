// Text pieces that the property-list readers and the writer share: numbers, UTF-8 and dates.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class PropertyListText {
public:
  // An integer from -2^63 to 2^64 - 1: the value's bits, and whether it is past 2^63 - 1.
  struct Integer {
    long long bits;
    bool isUnsigned;
  };
  // Decimal or 0x-hexadecimal with an optional sign, white space around it allowed. Nothing
  // when it is not such a number, or out of that range.
  static std::optional<Integer> parseInteger(std::string_view text);
  // A real number in the C locale ("nan", "+infinity" too), white space around it allowed.
  static std::optional<double> parseReal(std::string_view text);
  // Whether the bytes are well-formed UTF-8: no stray or missing continuation byte, no overlong
  // form, no encoded surrogate, nothing past U+10FFFF.
  static bool isWellFormedUTF8(std::string_view text);
  // Whether the bytes start with a UTF-16 byte-order mark (either order).
  static bool isUTF16(std::string_view bytes);
  // UTF-16 units as UTF-8; a lone surrogate becomes U+FFFD, an odd last byte is dropped.
  static std::string utf8FromUTF16(std::string_view units, bool bigEndian);
  // Appends a code point as UTF-8; a surrogate or a value past U+10FFFF becomes U+FFFD.
  static void appendUTF8(std::string* out, char32_t codePoint);
  // "2001-01-01T00:00:00Z" (XML) or "2001-01-01 00:00:00 +0000" (OpenStep), as seconds since
  // 2001-01-01 UTC; nothing when it is not such a date.
  static std::optional<double> parseDate(std::string_view text);
  // The XML form of a date, whole seconds.
  static std::string formatDate(double sinceReferenceDate);
};
