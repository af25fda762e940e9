/*
 * Converts numbers and dates of property lists from text, writes dates, and checks or converts
 * text encodings, without regard to the user's locale. The parsers accept a text only when they
 * have used all of it, and otherwise give no value. Numbers may have white space around them;
 * dates may not. Dates are seconds from the start of 2001 in UTC, and two day-count helpers that
 * undo each other carry them to and from the calendar.
 */
#include "PropertyListText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fmt/format.h>
#include <locale.h>

namespace {

constexpr std::int64_t kReferenceDays = 11323; // 2001-01-01 in days since 1970-01-01

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar (H. Hinnant's method).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is taken to begin in March, which puts the leap day last, so January and February
  // belong to the year before.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to land in the right
  // 400-year era.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March. For 2001-01-01 the year is 2000, era 5, and this gives (153 * 10 + 2) / 5
  // = 306; then 5 * 146097 + 306 - 719468 = 11323, the reference day.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t* y, unsigned* m, unsigned* d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out of the day of the era, so that dividing by 365 gives the year within
  // it, 0 to 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0. Day 306 gives 1532 / 153 = 10, which is January, and the year
  // then goes up by one.
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<std::int64_t>(yoe) + era * 400 + (*m <= 2);
}

// Reads exactly count digits at text[*pos].
bool digits(std::string_view text, std::size_t* pos, int count, unsigned* value) {
  *value = 0;
  // On failure *pos stays at the character that did not fit. parseDate gives up at that point, so
  // nothing puts it back.
  for (int i = 0; i < count; ++i, ++*pos) {
    if (*pos >= text.size() || text[*pos] < '0' || text[*pos] > '9') {
      return false;
    }
    *value = *value * 10 + static_cast<unsigned>(text[*pos] - '0');
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && space(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// Moves on only when the character matches, so a caller can try one character and then another at
// the same place.
bool literal(std::string_view text, std::size_t* pos, char c) {
  if (*pos < text.size() && text[*pos] == c) {
    ++*pos;
    return true;
  }
  return false;
}

// A short decimal ("0.55", "-12.5"): its digits as an integer and the power of ten it is
// divided by are both exact in a double, so the one division rounds as strtod does.
std::optional<double> shortDecimal(std::string_view text) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  bool negative = text.starts_with('-');
  std::uint64_t digits = 0;
  // decimals is -1 until the point is seen and then counts the digits after it. "-12.5" gives
  // digits 125 and decimals 1, so 125 / 10, negated.
  int count = 0, decimals = -1;
  for (char c : text.substr(negative ? 1 : 0)) {
    if (c >= '0' && c <= '9') {
      // Fifteen digits stay below 2^53, which keeps the integer exact, and they also keep decimals
      // within the table. Leading zeros count too; longer text is left to the slower readers.
      if (++count > 15) {
        return std::nullopt;
      }
      digits = digits * 10 + static_cast<unsigned>(c - '0');
      decimals += decimals >= 0 ? 1 : 0;
    } else if (c == '.' && decimals < 0) {
      decimals = 0;
    } else {
      return std::nullopt;
    }
  }
  // A lone "-" or "." gets this far without a digit.
  if (count == 0) {
    return std::nullopt;
  }
  double value = static_cast<double>(digits) / kPowersOfTen[std::max(decimals, 0)];
  return negative ? -value : value;
}

} // namespace

std::optional<PropertyListText::Integer> PropertyListText::parseInteger(std::string_view text) {
  text = trimmed(text);
  bool negative = !text.empty() && text.front() == '-';
  // The sign comes off before the base is looked at, so "-0x10" is read as -16.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  // A lone sign or empty text has nothing left here, and a second sign, as in "+-5" or "0x-5", is
  // refused.
  if (text.empty() || text.front() == '+' || text.front() == '-') {
    return std::nullopt;
  }
  unsigned long long magnitude = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  // Covers a value past 64 bits as well as characters left over, as in "12a".
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  if (negative) {
    // The negative side reaches one further than the positive: 2^63 itself is allowed and becomes
    // the lowest long long. Subtracting from 0 in unsigned arithmetic avoids negating a value that
    // has no positive counterpart.
    if (magnitude > 1ull << 63) {
      return std::nullopt;
    }
    return Integer{static_cast<long long>(0 - magnitude), false};
  }
  // From 2^63 up, the bits look negative as a long long and isUnsigned tells the caller to read
  // them as unsigned: 18446744073709551615 is stored as -1 with the flag set.
  return Integer{static_cast<long long>(magnitude), magnitude >= 1ull << 63};
}

std::optional<double> PropertyListText::parseReal(std::string_view text) {
  // Made on the first call and kept for later ones. It makes strtod_l take '.' as the decimal
  // point whatever locale the process has set.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  text = trimmed(text);
  if (text.empty()) {
    return std::nullopt;
  }
  if (std::optional<double> value = shortDecimal(text)) {
    return value;
  }
  // Other decimal text reads without the C library's locale machinery too; from_chars rounds
  // as strtod does. What it does not take whole ("+1", hex, a value out of range) goes to
  // strtod.
  double fast = 0;
  auto [last, failure] = std::from_chars(text.data(), text.data() + text.size(), fast);
  if (failure == std::errc() && last == text.data() + text.size()) {
    return fast;
  }
  // strtod needs the end marked; a number's text is short enough for the stack.
  char small[64];
  std::string large;
  const char* start = small;
  // Strictly less, to leave a byte for the terminator: up to 63 characters fit.
  if (text.size() < sizeof small) {
    text.copy(small, text.size());
    small[text.size()] = '\0';
  } else {
    large = std::string(text);
    start = large.c_str();
  }
  char* end = nullptr;
  double value = strtod_l(start, &end, cLocale);
  // Stopping early means trailing characters or a zero byte inside the text. Range is not checked
  // here, so "1e999" reads as infinity.
  if (end != start + text.size()) {
    return std::nullopt;
  }
  return value;
}

bool PropertyListText::isWellFormedUTF8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    // The lead byte gives the length and the range the second byte must fall in, which is
    // what rules out overlong forms, surrogates and values past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 could only begin overlong forms, and 80 to BF only continue a character, so as
    // lead bytes they all fall through to the refusal.
    if (byte >= 0xC2 && byte <= 0xDF) {
      length = 2;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      length = 3;
      // E0 80 80 fails because its second byte is below A0, and ED A0 80, a surrogate, because its
      // second byte is above 9F.
      low = byte == 0xE0 ? 0xA0 : 0x80;
      high = byte == 0xED ? 0x9F : 0xBF;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      length = 4;
      low = byte == 0xF0 ? 0x90 : 0x80;
      high = byte == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    // Must come before the loop below, which would otherwise read past the end when the last
    // character is cut short.
    if (text.size() - i < length) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

bool PropertyListText::isUTF16(std::string_view bytes) {
  return bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE");
}

// A byte order mark is not skipped: one left in units is converted like any other character. An
// odd last byte is ignored.
std::string PropertyListText::utf8FromUTF16(std::string_view units, bool bigEndian) {
  auto unitAt = [&](std::size_t i) {
    auto first = static_cast<unsigned char>(units[i]);
    auto second = static_cast<unsigned char>(units[i + 1]);
    return static_cast<char32_t>(bigEndian ? first << 8 | second : second << 8 | first);
  };
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
    char32_t unit = unitAt(i);
    // A pair needs four bytes from i. D834 DD1E gives 0x10000 + (0x34 << 10) + 0x11E = 0x1D11E. A
    // surrogate with no partner goes on alone and appendUTF8 replaces it.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < units.size()) {
      char32_t next = unitAt(i + 2);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
        i += 2;
      }
    }
    appendUTF8(&out, unit);
  }
  return out;
}

void PropertyListText::appendUTF8(std::string* out, char32_t c) {
  // Surrogates and values past U+10FFFF have no UTF-8 form, so U+FFFD is written for them and the
  // output stays well formed.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    c = 0xFFFD;
  }
  // The lead byte holds the top bits and each later byte six more: U+00E9 becomes C3 A9.
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<double> PropertyListText::parseDate(std::string_view text) {
  std::size_t pos = 0;
  unsigned year, month, day, hour, minute, second;
  if (!digits(text, &pos, 4, &year) || !literal(text, &pos, '-') ||
      !digits(text, &pos, 2, &month) || !literal(text, &pos, '-') || !digits(text, &pos, 2, &day)) {
    return std::nullopt;
  }
  // The character after the day settles the form: 'T' requires a closing 'Z', and a space requires
  // a numeric zone.
  bool xml = literal(text, &pos, 'T');
  if ((!xml && !literal(text, &pos, ' ')) || !digits(text, &pos, 2, &hour) ||
      !literal(text, &pos, ':') || !digits(text, &pos, 2, &minute) || !literal(text, &pos, ':') ||
      !digits(text, &pos, 2, &second)) {
    return std::nullopt;
  }
  int offsetSeconds = 0;
  if (xml) {
    if (!literal(text, &pos, 'Z')) {
      return std::nullopt;
    }
  } else {
    // " +HHMM": the zone's offset from UTC.
    unsigned zone;
    if (!literal(text, &pos, ' ')) {
      return std::nullopt;
    }
    int sign = literal(text, &pos, '+') ? 1 : literal(text, &pos, '-') ? -1 : 0;
    // The four digits are read as one number and split: "+0530" gives 530, so 5 hours and 30
    // minutes, or 19800 seconds.
    if (sign == 0 || !digits(text, &pos, 4, &zone) || zone / 100 > 23 || zone % 100 > 59) {
      return std::nullopt;
    }
    offsetSeconds = sign * static_cast<int>(zone / 100 * 3600 + zone % 100 * 60);
  }
  // Second 60 is let in for leap seconds and counts as the first second of the next minute.
  if (pos != text.size() || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
      minute > 59 || second > 60) {
    return std::nullopt;
  }
  std::int64_t days = daysFromCivil(year, month, day) - kReferenceDays;
  // A zone east of UTC is ahead of it, so its offset is subtracted. The signed 64-bit day count
  // comes first and widens the unsigned parts, which lets dates before 2001 come out negative.
  return static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds);
}

std::string PropertyListText::formatDate(double sinceReferenceDate) {
  // Beyond what four year digits hold, the date is clamped rather than written wrongly.
  double seconds = std::floor(std::fmax(std::fmin(sinceReferenceDate, 2.5e11), -6.3e10));
  // The conversion needs the clamp before it, since a double outside the integer's range has no
  // defined result. A NaN is covered too: fmin returns its other argument, so it is written as the
  // upper limit.
  auto whole = static_cast<std::int64_t>(seconds);
  std::int64_t days = whole / 86400;
  std::int64_t rest = whole % 86400;
  // Division truncates toward zero, so times before 2001 borrow a day: -1 gives day -1 and rest
  // 86399, which is 2000-12-31T23:59:59Z.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  std::int64_t year;
  unsigned month, day;
  civilFromDays(days + kReferenceDays, &year, &month, &day);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", year, month, day, rest / 3600,
                     rest / 60 % 60, rest % 60);
}
