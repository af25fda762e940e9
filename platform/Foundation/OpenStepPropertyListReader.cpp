/*
 * Reads the text by recursive descent in one forward pass, with a single position shared by all
 * the methods. The document is first tried as one value, and when that is malformed it is read
 * again from the start as bare dictionary entries. Each value is charged to the budget as one
 * object before it is read, and its bytes are charged before the final object is made. Containers
 * pass their depth down, and the first failure goes up unchanged through every level, so no partly
 * filled container is returned.
 */
#include "OpenStepPropertyListReader.h"

#include "NSArray.h"
#include "NSData.h"
#include "NSDate.h"
#include "NSDictionary.h"
#include "NSNumber.h"
#include "NSPropertyListSerialization.h"
#include "NSString.h"
#include "PropertyListText.h"

#include <cstring>
#include <optional>

namespace {

PropertyListResult malformed() {
  return PropertyListResult::failure(PropertyListError::Malformed);
}

PropertyListResult tooLarge() {
  return PropertyListResult::failure(PropertyListError::TooLarge);
}

// The test for '\0' is needed because strchr also finds the terminator of its list. A slash counts
// as part of a word, so "a//b" is one string; only where skip() runs, before a token, does "//"
// begin a comment.
bool isUnquoted(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         (c != '\0' && std::strchr("_$/:.-", c) != nullptr);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

class Parser {
public:
  Parser(std::string_view text, PropertyListBudget& budget) : text_(text), budget_(budget) {}
  PropertyListResult document();

private:
  bool atEnd() const { return pos_ >= text_.size(); }
  // The '\0' at the end matches no delimiter, so callers may test for one without checking the end
  // first. A zero byte in the text looks the same, which is why loops over free text ask atEnd()
  // as well.
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  // Skips white space and comments; false at an unterminated comment.
  bool skip();
  PropertyListResult value(int depth);
  // Entries up to the closing brace, or (a strings file) up to the end of the text.
  PropertyListResult dictionary(int depth, bool braced);
  PropertyListResult array(int depth);
  PropertyListResult data();
  PropertyListResult typed();
  std::optional<std::string> string();
  std::optional<std::string> quoted();
  // Four hexadecimal digits, after "\\U".
  std::optional<char32_t> hexUnit();

  // A plain value holding that many bytes.
  template <class Make> PropertyListResult leaf(std::size_t bytes, Make make);

  std::string_view text_;
  PropertyListBudget& budget_;
  std::size_t pos_ = 0;
};

// Charges bytes alone, since the caller has already charged the object. make runs only when the
// charge is accepted.
template <class Make> PropertyListResult Parser::leaf(std::size_t bytes, Make make) {
  if (!budget_.charge(0, bytes)) {
    return tooLarge();
  }
  return PropertyListResult::success(make());
}

bool Parser::skip() {
  while (!atEnd()) {
    char c = text_[pos_];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      ++pos_;
    } else if (text_.substr(pos_, 2) == "//") {
      std::size_t end = text_.find('\n', pos_);
      pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    } else if (text_.substr(pos_, 2) == "/*") {
      std::size_t end = text_.find("*/", pos_ + 2);
      if (end == std::string_view::npos) {
        return false;
      }
      pos_ = end + 2;
    } else {
      break;
    }
  }
  return true;
}

PropertyListResult Parser::document() {
  std::size_t start = text_.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  pos_ = start;
  PropertyListResult root = value(0);
  // Text left after the value means it was not the whole document: in a strings file, "Key" reads
  // well as a string and then '=' follows.
  if (root.ok() && skip() && atEnd()) {
    return root;
  }
  // Too deep and too large are final answers. Only malformed text gets the second reading.
  if (!root.ok() && root.error() != PropertyListError::Malformed) {
    return root;
  }
  // Not one value: perhaps a strings file, a dictionary's entries with no braces around them.
  // What the first reading made goes before the second begins.
  root = malformed();
  pos_ = start;
  budget_.restart();
  // The dictionary without braces never passes through value(), so its own object is charged here.
  // It gets depth 1, as a braced root would.
  if (!budget_.charge(1, 0)) {
    return tooLarge();
  }
  return dictionary(1, false);
}

PropertyListResult Parser::value(int depth) {
  if (!skip() || atEnd()) {
    return malformed();
  }
  if (!budget_.charge(1, 0)) {
    return tooLarge();
  }
  char c = peek();
  if (c == '{' || c == '(') {
    // depth counts the containers already open around this value. The check comes before the
    // recursion, so nested input cannot use more stack than the limit allows.
    if (depth >= NSPropertyListSerialization::kMaximumDepth) {
      return PropertyListResult::failure(PropertyListError::TooDeep);
    }
    ++pos_;
    return c == '{' ? dictionary(depth + 1, true) : array(depth + 1);
  }
  // "<*" begins a typed value and a plain "<" begins hexadecimal data.
  if (c == '<') {
    ++pos_;
    if (peek() == '*') {
      ++pos_;
      return typed();
    }
    return data();
  }
  std::optional<std::string> s = string();
  if (!s) {
    return malformed();
  }
  return leaf(s->size(), [&] { return NSString::stringWithUTF8String(*s); });
}

PropertyListResult Parser::dictionary(int depth, bool braced) {
  NSDictionary::Entries entries;
  for (;;) {
    if (!skip()) {
      return malformed();
    }
    // A strings file holds at least one entry: empty text is no property list.
    if (braced ? peek() == '}' : atEnd() && !entries.empty()) {
      pos_ += braced ? 1 : 0;
      return PropertyListResult::success(std::make_shared<NSDictionary>(std::move(entries)));
    }
    if (atEnd()) {
      return malformed();
    }
    std::optional<std::string> key = string();
    if (!key || !skip() || (peek() != '=' && peek() != ';')) {
      return malformed();
    }
    PropertyListResult member = malformed();
    if (peek() == ';') {
      // "key;" stands for "key = key;", as strings files write it.
      if (!budget_.charge(1, 0)) {
        return tooLarge();
      }
      member = leaf(key->size(), [&] { return NSString::stringWithUTF8String(*key); });
    } else {
      ++pos_;
      // depth goes on unchanged because value() adds one itself when it opens a container.
      member = value(depth);
      if (member.ok() && (!skip() || peek() != ';')) {
        return malformed();
      }
    }
    if (!member.ok()) {
      return member;
    }
    ++pos_;
    // The size has to be read here, before the key is moved from in the insertion below.
    if (!budget_.charge(0, key->size())) {
      return tooLarge();
    }
    // When a key is repeated the last value wins. What the replaced one cost stays charged.
    entries.insert_or_assign(std::move(*key), std::move(member).value());
  }
}

PropertyListResult Parser::array(int depth) {
  NSArray::Objects objects;
  if (!skip()) {
    return malformed();
  }
  // At the end of the text peek() is not ')', so value() is called once more and reports the
  // missing parenthesis.
  while (peek() != ')') {
    PropertyListResult member = value(depth);
    if (!member.ok()) {
      return member;
    }
    objects.push_back(std::move(member).value());
    if (!skip()) {
      return malformed();
    }
    // A comma may stand before the closing parenthesis: "(a, b,)" has two members. "(a,,b)" fails,
    // since value() finds no string at the second comma.
    if (peek() == ',') {
      ++pos_;
      if (!skip()) {
        return malformed();
      }
    } else if (peek() != ')') {
      return malformed();
    }
  }
  ++pos_;
  return PropertyListResult::success(NSArray::arrayWithObjects(std::move(objects)));
}

PropertyListResult Parser::data() {
  std::string bytes;
  // The first digit of a pair waits here, and -1 means none is waiting. It outlives white space,
  // so "<0 F>" is the one byte 0x0F.
  int high = -1;
  for (; !atEnd() && peek() != '>'; ++pos_) {
    char c = peek();
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      continue;
    }
    int v = hexValue(c);
    if (v < 0) {
      return malformed();
    }
    if (high < 0) {
      high = v;
    } else {
      bytes += static_cast<char>(high << 4 | v);
      high = -1;
    }
  }
  // Either the '>' is missing or the number of digits is odd. "<>" passes and gives empty data.
  if (atEnd() || high >= 0) {
    return malformed();
  }
  ++pos_;
  return leaf(bytes.size(), [&] { return NSData::dataWithBytes(bytes); });
}

PropertyListResult Parser::typed() {
  // The first '>' ends the value, as no typed form can contain one. For "<*I42>" the type is 'I'
  // and the body "42"; "<*>" has no type letter and is refused.
  std::size_t end = text_.find('>', pos_);
  if (end == std::string_view::npos || end == pos_) {
    return malformed();
  }
  char type = text_[pos_];
  std::string_view body = text_.substr(pos_ + 1, end - pos_ - 1);
  pos_ = end + 1;
  switch (type) {
  case 'I':
    if (auto v = PropertyListText::parseInteger(body)) {
      // No leaf() here: numbers and dates hold no text or data bytes, and value() has charged the
      // object.
      return PropertyListResult::success(
          v->isUnsigned
              ? NSNumber::numberWithUnsignedLongLong(static_cast<unsigned long long>(v->bits))
              : NSNumber::numberWithLongLong(v->bits));
    }
    break;
  case 'R':
    if (auto v = PropertyListText::parseReal(body)) {
      return PropertyListResult::success(NSNumber::numberWithDouble(*v));
    }
    break;
  case 'B':
    if (body == "Y" || body == "N") {
      return PropertyListResult::success(NSNumber::numberWithBool(body == "Y"));
    }
    break;
  case 'D':
    if (auto v = PropertyListText::parseDate(body)) {
      return PropertyListResult::success(NSDate::dateWithTimeIntervalSinceReferenceDate(*v));
    }
    break;
  default:
    break;
  }
  return malformed();
}

std::optional<std::string> Parser::string() {
  char c = peek();
  if (c == '"' || c == '\'') {
    return quoted();
  }
  std::size_t start = pos_;
  while (!atEnd() && isUnquoted(peek())) {
    ++pos_;
  }
  // An unquoted string has at least one character. Without this check, a stray delimiter would
  // read as an empty string.
  if (pos_ == start) {
    return std::nullopt;
  }
  return std::string(text_.substr(start, pos_ - start));
}

std::optional<char32_t> Parser::hexUnit() {
  char32_t unit = 0;
  for (int i = 0; i < 4; ++i) {
    // At the end of the text peek() gives '\0', which is no digit, so a cut-off escape fails here.
    // The position is left after the digits already read, and the caller must give up or go back.
    int v = hexValue(peek());
    if (v < 0) {
      return std::nullopt;
    }
    unit = unit << 4 | static_cast<char32_t>(v);
    ++pos_;
  }
  return unit;
}

std::optional<std::string> Parser::quoted() {
  char quote = text_[pos_++];
  std::string out;
  while (!atEnd() && peek() != quote) {
    char c = text_[pos_++];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (atEnd()) {
      return std::nullopt;
    }
    c = text_[pos_++];
    switch (c) {
    case 'a':
      out += '\a';
      break;
    case 'b':
      out += '\b';
      break;
    case 'f':
      out += '\f';
      break;
    case 'n':
      out += '\n';
      break;
    case 'r':
      out += '\r';
      break;
    case 't':
      out += '\t';
      break;
    case 'v':
      out += '\v';
      break;
    case 'U': {
      std::optional<char32_t> unit = hexUnit();
      if (!unit) {
        return std::nullopt;
      }
      // A surrogate pair is written as two escapes.
      if (*unit >= 0xD800 && *unit <= 0xDBFF && text_.substr(pos_, 2) == "\\U") {
        // "\UD83D\UDE00" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. If the second escape is
        // no low surrogate, the position goes back so that it is read on its own, and the lone
        // first half is written as U+FFFD.
        std::size_t before = pos_;
        pos_ += 2;
        std::optional<char32_t> low = hexUnit();
        if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
          *unit = 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
        } else {
          pos_ = before;
        }
      }
      PropertyListText::appendUTF8(&out, *unit);
      break;
    }
    default:
      if (c >= '0' && c <= '7') {
        // Up to three octal digits.
        char32_t unit = static_cast<char32_t>(c - '0');
        // The value is a code point and not a raw byte: "\101" is 65, 'A', while "\351" is U+00E9
        // and takes two bytes in the output.
        for (int i = 0; i < 2 && peek() >= '0' && peek() <= '7'; ++i) {
          unit = unit << 3 | static_cast<char32_t>(text_[pos_++] - '0');
        }
        PropertyListText::appendUTF8(&out, unit);
      } else {
        out += c; // \\, \", \' and any other character stand for themselves
      }
    }
  }
  // The loop also stops at the end of the text, where no closing quote was found.
  if (atEnd()) {
    return std::nullopt;
  }
  ++pos_;
  return out;
}

} // namespace

PropertyListResult OpenStepPropertyListReader::read(std::string_view bytes,
                                                    PropertyListBudget& budget) {
  return Parser(bytes, budget).document();
}
