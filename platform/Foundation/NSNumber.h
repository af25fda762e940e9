// A number that remembers its kind: integer, real (float- or double-sized) or boolean. An
// integer past 2^63 - 1 (up to 2^64 - 1) is kept as that unsigned value, as the platform's are.
#pragma once

#include "objc/NSObject.h"

#include <cstdint>

class NSNumber : public NSObject {
  OBJC_CLASS_INTERFACE(NSNumber)

public:
  enum class Kind { Integer, Float, Double, Boolean };

  NSNumber(Kind kind, long long integer, double real)
      : kind_(kind), integer_(integer), real_(real) {}
  // An integer, unsigned when it is past 2^63 - 1.
  explicit NSNumber(unsigned long long integer)
      : kind_(Kind::Integer), integer_(static_cast<long long>(integer)), real_(0),
        unsigned_(integer > static_cast<unsigned long long>(INT64_MAX)) {}

  static Ref<NSNumber> numberWithFloat(float value);
  static Ref<NSNumber> numberWithDouble(double value);
  static Ref<NSNumber> numberWithInt(int value);
  static Ref<NSNumber> numberWithLongLong(long long value);
  static Ref<NSNumber> numberWithUnsignedLongLong(unsigned long long value);
  static Ref<NSNumber> numberWithBool(bool value);

  Kind kind() const { return kind_; }
  bool isReal() const { return kind_ == Kind::Float || kind_ == Kind::Double; }
  // An integer past 2^63 - 1: longLongValue gives its bits, as the platform's does.
  bool isUnsigned() const { return unsigned_; }
  unsigned long long unsignedLongLongValue() const;

  std::string descriptionText() const override;
  bool isEqual(const NSObject* other) const override;
  float floatValue() const override { return static_cast<float>(doubleValue()); }
  double doubleValue() const override;
  int intValue() const override;
  long long longLongValue() const override;
  bool boolValue() const override;

  // A real as text with that many significant digits ("%.*g").
  static std::string textOfReal(double value, int significantDigits);

  static const NSNumber& nil();

private:
  Kind kind_;
  long long integer_;
  double real_;
  bool unsigned_ = false;
};
