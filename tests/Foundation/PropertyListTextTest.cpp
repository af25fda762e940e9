/*
 * Checks PropertyListText from two sides. Text-to-double conversion is held against strtod, first
 * on chosen spellings and then on 200000 generated decimals, while text that must be refused is
 * listed separately. UTF-8 validation is held against a table of byte sequences, then against the
 * output of appendUTF8 for every scalar value, so encoder and validator must agree.
 */
#include "Foundation/PropertyListText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// Comparing bits tells -0.0 from 0.0, which == treats as equal, and catches an error in the last
// place.
std::uint64_t bitsOf(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

} // namespace

// Reals read to the same double as strtod, to the bit, whichever way they are read.
TEST(PropertyListText, RealsReadAsStrtodReadsThem) {
  const char* cases[] = {
      "0",
      "-0",
      "0.0",
      "-0.0",
      "1",
      "0.55",
      "0.1",
      "0.3",
      "5.",
      ".5",
      "007.50",
      "123456789012345",
      "0.9999999999999990",
      "1234567890123456",
      "12345678901234567",
      "3.14159265358979",
      "-12.5",
      "1e3",
      "2.5E-3",
      "1.7976931348623157e308",
      "4.9e-324",
      "+1",
      " 0.25 ",
      "\t1\n",
      "nan",
      "-infinity",
      "0x1p3",
  };
  for (const char* text : cases) {
    std::optional<double> read = PropertyListText::parseReal(text);
    ASSERT_TRUE(read.has_value()) << text;
    double expected = std::strtod(text, nullptr);
    // NaN has many bit patterns, so only NaN-ness is compared, not sign or payload.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(*read)) << text;
    } else {
      EXPECT_EQ(bitsOf(*read), bitsOf(expected)) << text;
    }
  }
  // strtod can't be the reference here: it stops at the first bad character, reading "1.5.2" as
  // 1.5, whereas parseReal must refuse the whole text.
  for (const char* text : {"", " ", ".", "-", "-.", "1.5.2", "1,5", "0.5x", "--1", "1-"}) {
    EXPECT_FALSE(PropertyListText::parseReal(text).has_value()) << '"' << text << '"';
  }
}

// Random decimals of every length and scale, the short ones and those past 15 digits.
TEST(PropertyListText, RandomDecimalsReadAsStrtodReadsThem) {
  // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
  std::mt19937_64 random(2024);
  for (int i = 0; i < 200000; ++i) {
    int digits = static_cast<int>(random() % 19) + 1;
    std::string text = random() % 4 == 0 ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      text += static_cast<char>('0' + random() % 10);
    }
    // text.size() - digits is the sign's length, 0 or 1, which keeps the point after the minus.
    // For "-123" the point lands at 1 to 4, from "-.123" to "-123.".
    std::size_t point = static_cast<std::size_t>(random() % (digits + 1)) + text.size() - digits;
    text.insert(point, ".");
    std::optional<double> read = PropertyListText::parseReal(text);
    ASSERT_TRUE(read.has_value()) << text;
    ASSERT_EQ(bitsOf(*read), bitsOf(std::strtod(text.c_str(), nullptr))) << text;
  }
}

TEST(PropertyListText, WellFormedUTF8IsExactlyWhatEncodesACodePoint) {
  struct Case {
    const char* name;
    std::string text;
    bool wellFormed;
  };
  // The "\xc3" "a" literal is split because a hex escape would otherwise take the a as another
  // digit.
  const Case cases[] = {
      {"empty", "", true},
      {"ASCII with controls", "a\tb\x01", true},
      {"two bytes", "caf\xc3\xa9", true},
      {"four bytes", "\xf0\x9f\x8e\xa8", true},
      {"reversed byte-order mark", "\xff\xfe", false},
      {"stray continuation", "\x80", false},
      {"lead byte at the end", "a\xc3", false},
      {"three-byte form cut short", "\xe2\x82", false},
      {"lead byte then ASCII",
       "\xc3"
       "a",
       false},
      {"overlong slash", "\xc0\xaf", false},
      {"overlong NUL", "\xc0\x80", false},
      {"overlong three-byte", "\xe0\x80\xaf", false},
      {"overlong four-byte", "\xf0\x80\x80\xaf", false},
      {"first surrogate", "\xed\xa0\x80", false},
      {"last surrogate", "\xed\xbf\xbf", false},
      {"just below the surrogates", "\xed\x9f\xbf", true},
      {"past U+10FFFF", "\xf4\x90\x80\x80", false},
      {"five-byte lead", "\xf8\x88\x80\x80\x80", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PropertyListText::isWellFormedUTF8(c.text), c.wellFormed) << c.name;
  }
  // Every scalar value, as the encoder writes it, is well formed.
  std::string all;
  // Surrogates D800 to DFFF are skipped because they are not scalar values and have no well-formed
  // encoding.
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    if (code < 0xD800 || code > 0xDFFF) {
      PropertyListText::appendUTF8(&all, code);
    }
  }
  EXPECT_TRUE(PropertyListText::isWellFormedUTF8(all));
}
