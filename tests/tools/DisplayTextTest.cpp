/*
 * Checks how DisplayText makes arbitrary bytes printable, in a bare form and in a quoted form.
 * Both escape control bytes and bytes that are not valid UTF-8, while well-formed multibyte text
 * passes through unchanged; backslashes and double quotes are expected to be escaped in the quoted
 * form alone.
 */
#include "DisplayText.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayText, ControlCharactersAndBrokenUtf8AreEscaped) {
  // The length 8 given with the "nul" text keeps its zero byte: three letters, the zero, three
  // letters and 0x7f. Without it the string would end after "nul".
  struct Case {
    std::string text, oneLine, quoted;
  } cases[] = {
      {"plain/path.png", "plain/path.png", "\"plain/path.png\""},
      {"a\nb\rc\td", "a\\nb\\rc\\td", "\"a\\nb\\rc\\td\""},
      {"esc\x1b[31m", "esc\\x1b[31m", "\"esc\\x1b[31m\""},
      {std::string("nul\0del\x7f", 8), "nul\\x00del\\x7f", "\"nul\\x00del\\x7f\""},
      {"back\\slash \"q\"", "back\\slash \"q\"", "\"back\\\\slash \\\"q\\\"\""},
      {"Caf\xc3\xa9 \xe2\x9c\x93", "Caf\xc3\xa9 \xe2\x9c\x93", "\"Caf\xc3\xa9 \xe2\x9c\x93\""},
      {"\xff\xfe", "\\xff\\xfe", "\"\\xff\\xfe\""},
      {"\xc0\xaf", "\\xc0\\xaf", "\"\\xc0\\xaf\""},               // overlong "/"
      {"\xed\xa0\x80", "\\xed\\xa0\\x80", "\"\\xed\\xa0\\x80\""}, // a surrogate
      {"\xc2\x85", "\\xc2\\x85", "\"\\xc2\\x85\""},               // C1 next line
      {"cut \xe2\x9c", "cut \\xe2\\x9c", "\"cut \\xe2\\x9c\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayText::oneLine(c.text), c.oneLine);
    EXPECT_EQ(DisplayText::quoted(c.text), c.quoted);
  }
}

} // namespace
