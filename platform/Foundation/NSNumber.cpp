/*
 * Stores a number as integer bits or as a double, with its kind and an unsigned mark telling how
 * to read them. The conversions branch on isReal, and text, comparison and narrowing build on
 * them. An integer past 2^63 - 1 must be read through unsignedLongLongValue or doubleValue to keep
 * its size.
 */
#include "NSNumber.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

OBJC_CLASS_IMPLEMENTATION(NSNumber, NSObject)

Ref<NSNumber> NSNumber::numberWithFloat(float value) {
  return std::make_shared<NSNumber>(Kind::Float, 0, value);
}
Ref<NSNumber> NSNumber::numberWithDouble(double value) {
  return std::make_shared<NSNumber>(Kind::Double, 0, value);
}
Ref<NSNumber> NSNumber::numberWithInt(int value) {
  return numberWithLongLong(value);
}
Ref<NSNumber> NSNumber::numberWithLongLong(long long value) {
  return std::make_shared<NSNumber>(Kind::Integer, value, 0.0);
}
Ref<NSNumber> NSNumber::numberWithUnsignedLongLong(unsigned long long value) {
  return std::make_shared<NSNumber>(value);
}
Ref<NSNumber> NSNumber::numberWithBool(bool value) {
  return std::make_shared<NSNumber>(Kind::Boolean, value ? 1 : 0, 0.0);
}

const NSNumber& NSNumber::nil() {
  static const NSNumber* instance = new NSNumber(Kind::Integer, 0, 0.0);
  return *instance;
}

std::string NSNumber::descriptionText() const {
  switch (kind_) {
  case Kind::Integer:
    return unsigned_ ? std::to_string(unsignedLongLongValue()) : std::to_string(integer_);
  case Kind::Boolean:
    return std::to_string(integer_);
  case Kind::Float:
    // A float's stored double carries digits past the float's own precision: 0.1f prints as 0.1
    // with 7 digits, but would be 0.1000000014901161 with 16.
    return textOfReal(real_, 7);
  case Kind::Double:
    break;
  }
  return textOfReal(real_, 16);
}

bool NSNumber::isEqual(const NSObject* other) const {
  const auto* n = dynamic_cast<const NSNumber*>(other);
  if (n == nullptr) {
    return false;
  }
  if (isReal() || n->isReal()) {
    return doubleValue() == n->doubleValue();
  }
  // The same bits can mean two values, as for -1 and 2^64 - 1, so the mark must match too. The
  // kind is not compared: true equals 1.
  return integer_ == n->integer_ && unsigned_ == n->unsigned_;
}

double NSNumber::doubleValue() const {
  if (isReal()) {
    return real_;
  }
  return unsigned_ ? static_cast<double>(unsignedLongLongValue()) : static_cast<double>(integer_);
}

unsigned long long NSNumber::unsignedLongLongValue() const {
  return isReal() ? static_cast<unsigned long long>(longLongValue())
                  : static_cast<unsigned long long>(integer_);
}

long long NSNumber::longLongValue() const {
  if (!isReal()) {
    return integer_;
  }
  if (std::isnan(real_)) {
    return 0;
  }
  // The bound is 2^63, which a long long cannot hold; casting such a double would be undefined, so
  // it is clamped first.
  if (real_ >= 9.2233720368547758e18) {
    return INT64_MAX;
  }
  if (real_ <= -9.2233720368547758e18) {
    return INT64_MIN;
  }
  return static_cast<long long>(real_);
}

int NSNumber::intValue() const {
  long long v = longLongValue();
  // Keeps the low 32 bits rather than clamping: 4294967301 gives 5.
  return static_cast<int>(static_cast<std::uint32_t>(v));
}

std::string NSNumber::textOfReal(double value, int significantDigits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", significantDigits, value);
  return buffer;
}

bool NSNumber::boolValue() const {
  return isReal() ? real_ != 0.0 : integer_ != 0;
}
