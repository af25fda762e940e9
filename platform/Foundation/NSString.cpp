/*
 * Makes, compares, parses and formats immutable text. The number parsers skip white space, read as
 * much of a number as the text starts with, and give zero when there is none, with no error
 * reported. Formatting walks the format once: literal runs and plain %@ objects are appended
 * directly, while other directives go through formatOne, which converts the argument to what the
 * conversion letter expects before snprintf prints it. Because a string cannot change, one object
 * can be shared between results.
 */
#include "NSString.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <typeinfo>

OBJC_CLASS_IMPLEMENTATION(NSString, NSObject)

std::shared_ptr<NSString> NSStringFromUTF8(std::string_view text) {
  return std::make_shared<NSString>(std::string(text));
}

Ref<NSString> NSString::stringWithUTF8String(std::string_view text) {
  return NSStringFromUTF8(text);
}

const NSString& NSString::nil() {
  static const NSString* instance = new NSString("");
  return *instance;
}

bool NSString::isEqualToString(const Ref<NSString>& other) const {
  // The nil string equals nothing, itself included, as a null receiver answers false to a
  // comparison.
  return this != &nil() && other != nullptr && other->text_ == text_;
}

bool NSString::isEqual(const NSObject* other) const {
  const auto* s = dynamic_cast<const NSString*>(other);
  return s != nullptr && this != &nil() && s->text_ == text_;
}

namespace {

// strtod and friends in the C locale, whatever the process's locale is.
locale_t cLocale() {
  // Made once and kept for the life of the process. In a locale with a decimal comma, plain strtod
  // would read "1.5" as 1.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
  return loc;
}

const char* skipSpace(const char* p) {
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') {
    ++p;
  }
  return p;
}

} // namespace

double NSString::doubleValue() const {
  const char* p = skipSpace(text_.c_str());
  // Only a decimal number: no hex floats, infinities or NaNs.
  const char* q = p;
  if (*q == '+' || *q == '-') {
    ++q;
  }
  // Lets "12", "-3" and ".5" through; "inf" and "nan", which strtod would take, end here. Text
  // after the number is ignored, so "12abc" gives 12.
  if (!(std::isdigit(static_cast<unsigned char>(*q)) ||
        (*q == '.' && std::isdigit(static_cast<unsigned char>(q[1]))))) {
    return 0.0;
  }
  if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) {
    return 0.0;
  }
  return strtod_l(p, nullptr, cLocale());
}

float NSString::floatValue() const {
  return static_cast<float>(doubleValue());
}

long long NSString::longLongValue() const {
  const char* p = skipSpace(text_.c_str());
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  unsigned long long v = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    unsigned digit = static_cast<unsigned>(*p - '0');
    // Tests before multiplying whether v * 10 + digit would pass 2^63, the magnitude of INT64_MIN.
    // With v at 922337203685477580 a digit 8 is still taken and gives 2^63 exactly, while a 9
    // stops the loop with the limit for the sign.
    if (v > (static_cast<unsigned long long>(INT64_MAX) + 1 - digit) / 10) {
      v = static_cast<unsigned long long>(INT64_MAX) + (negative ? 1 : 0);
      break;
    }
    v = v * 10 + digit;
  }
  if (negative) {
    // 2^63 has no positive long long to negate, so INT64_MIN is returned directly.
    return v > static_cast<unsigned long long>(INT64_MAX) ? INT64_MIN : -static_cast<long long>(v);
  }
  return v > static_cast<unsigned long long>(INT64_MAX) ? INT64_MAX : static_cast<long long>(v);
}

int NSString::intValue() const {
  long long v = longLongValue();
  // Clamps, where NSNumber's intValue keeps the low 32 bits: "3000000000" gives 2147483647.
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
}

bool NSString::boolValue() const {
  const char* p = skipSpace(text_.c_str());
  if (*p == '+' || *p == '-') {
    ++p;
  }
  while (*p == '0') {
    ++p;
  }
  // "-007" reaches '7' and is true; "0.5" stops at '.' and is false. strchr also finds the
  // terminator, so the end of the text needs its own test.
  return std::strchr("tTyY123456789", *p) != nullptr && *p != '\0';
}

namespace {

// One C conversion, however long its result (a wide field or a long string).
template <class T> std::string printed(const char* format, T value) {
  // The first call only measures. Its count leaves out the terminator, so the second call is given
  // one byte more and writes it over the string's own.
  int n = std::snprintf(nullptr, 0, format, value);
  if (n <= 0) {
    return "";
  }
  std::string out(static_cast<std::size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, format, value);
  return out;
}

// The argument's stored type decides how it is read, not the letter: "%d" with 3.9 gives "3" and
// "%f" with 2 gives "2.000000". The directive holds '%', flags, width and precision, but no length
// modifier.
std::string formatOne(const std::string& directive, char conversion,
                      const NSString::FormatArgument& arg) {
  std::string c = directive;
  if (conversion == '@') {
    if (const auto* obj = std::get_if<NSString::ObjectArgument>(&arg)) {
      return obj->object == nullptr ? std::string("(null)") : obj->object->descriptionText();
    }
    if (const auto* s = std::get_if<std::string>(&arg)) {
      return *s;
    }
    if (const auto* i = std::get_if<long long>(&arg)) {
      return std::to_string(*i);
    }
    if (const auto* u = std::get_if<unsigned long long>(&arg)) {
      return std::to_string(*u);
    }
    return printed("%0.16g", std::get<double>(arg));
  }
  switch (conversion) {
  case 'd':
  case 'i':
  case 'u':
  case 'x':
  case 'X':
  case 'o':
  case 'c': {
    long long v = 0;
    if (const auto* i = std::get_if<long long>(&arg)) {
      v = *i;
    } else if (const auto* u = std::get_if<unsigned long long>(&arg)) {
      v = static_cast<long long>(*u);
    } else if (const auto* d = std::get_if<double>(&arg)) {
      v = static_cast<long long>(*d);
    }
    // v is a long long whatever length the format named, so the modifier must match it. An
    // unsigned 2^64 - 1 passes through v as -1, and %u prints it as 2^64 - 1 again.
    c += "ll";
    c += conversion == 'c' ? 'd' : conversion;
    if (conversion == 'c') {
      return std::string(1, static_cast<char>(v));
    }
    return printed(c.c_str(), v);
  }
  case 'f':
  case 'F':
  case 'g':
  case 'G':
  case 'e':
  case 'E': {
    double v = 0;
    if (const auto* d = std::get_if<double>(&arg)) {
      v = *d;
    } else if (const auto* i = std::get_if<long long>(&arg)) {
      v = static_cast<double>(*i);
    } else if (const auto* u = std::get_if<unsigned long long>(&arg)) {
      v = static_cast<double>(*u);
    }
    c += conversion;
    return printed(c.c_str(), v);
  }
  case 's': {
    if (const auto* s = std::get_if<std::string>(&arg)) {
      c += 's';
      // A bare %s skips snprintf, so the text is copied at its full length, zero bytes included.
      if (directive == "%") {
        return *s;
      }
      return printed(c.c_str(), s->c_str());
    }
    return "(null)";
  }
  default:
    // An unknown letter is put out as written, though its argument has been used up.
    return directive + conversion;
  }
}

// The argument as a string when it is one: most are, and comparing the type is cheaper than a
// cast.
const NSString* stringArgument(const NSString::FormatArgument& arg) {
  const auto* argument = std::get_if<NSString::ObjectArgument>(&arg);
  const NSObject* object = argument != nullptr ? argument->object : nullptr;
  if (object == nullptr) {
    return nullptr;
  }
  return typeid(*object) == typeid(NSString) ? static_cast<const NSString*>(object)
                                             : dynamic_cast<const NSString*>(object);
}

} // namespace

Ref<NSString> NSString::stringWithFormatArguments(std::string_view format,
                                                  std::span<const FormatArgument> args) {
  // "%@" with a string gives that string: it cannot change, so the same object serves.
  if (format == "%@" && args.size() == 1) {
    if (const NSString* text = stringArgument(args[0])) {
      // Sharing needs an owner: the caller's reference, or else the object's own control block. A
      // string that no shared_ptr owns, such as nil(), locks to null and is formatted as a copy
      // below.
      const Ref<NSObject>* reference = std::get<ObjectArgument>(args[0]).reference;
      std::shared_ptr<const NSObject> shared = reference != nullptr
                                                   ? std::shared_ptr<const NSObject>(*reference)
                                                   : text->weak_from_this().lock();
      if (shared != nullptr) {
        return std::static_pointer_cast<const NSString>(std::move(shared));
      }
    }
  }
  // Room for the literal text and the strings that %@ takes, so the text is made in one go.
  std::size_t room = format.size();
  for (const FormatArgument& arg : args) {
    const NSString* text = stringArgument(arg);
    room += text != nullptr ? text->length() : 16;
  }
  std::string out;
  out.reserve(room);
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      std::size_t end = std::min(format.find('%', i), format.size());
      out.append(format, i, end - i);
      i = end - 1;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // A plain %@ with an object, the common case: appended in place, a string as it stands.
    if (i + 1 < format.size() && format[i + 1] == '@' && next < args.size() &&
        std::holds_alternative<ObjectArgument>(args[next])) {
      const NSObject* obj = std::get<ObjectArgument>(args[next]).object;
      if (const NSString* text = stringArgument(args[next++])) {
        out += text->text_;
      } else {
        out += obj == nullptr ? std::string("(null)") : obj->descriptionText();
      }
      ++i;
      continue;
    }
    // Flags, width and precision; length modifiers are dropped, the argument knows its size.
    std::string directive = "%";
    std::size_t j = i + 1;
    // For "%-8.3lf" this gathers "%-8.3", the next loop drops the 'l', and 'f' is left as the
    // conversion.
    while (j < format.size() && std::strchr("-+ #0123456789.", format[j]) != nullptr) {
      directive += format[j++];
    }
    while (j < format.size() && std::strchr("hlqLzjt", format[j]) != nullptr) {
      ++j;
    }
    // A format that ends inside a directive keeps what was gathered: "50%" stays "50%".
    if (j >= format.size()) {
      out += directive;
      break;
    }
    char conversion = format[j];
    // A missing argument reads as a null object: %@ and %s give "(null)", and %d gives 0.
    FormatArgument arg =
        next < args.size() ? args[next] : FormatArgument(ObjectArgument{nullptr, nullptr});
    ++next;
    out += formatOne(directive, conversion, arg);
    i = j;
  }
  return std::make_shared<NSString>(std::move(out));
}
