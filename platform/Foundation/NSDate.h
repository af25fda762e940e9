// A point in time, as seconds since the platform's reference date (2001-01-01 UTC).
#pragma once

#include "objc/NSObject.h"

class NSDate : public NSObject {
  OBJC_CLASS_INTERFACE(NSDate)

public:
  explicit NSDate(double sinceReferenceDate) : seconds_(sinceReferenceDate) {}

  static Ref<NSDate> dateWithTimeIntervalSinceReferenceDate(double seconds);
  double timeIntervalSinceReferenceDate() const { return seconds_; }

  std::string descriptionText() const override;
  bool isEqual(const NSObject* other) const override;

  static const NSDate& nil();

private:
  double seconds_;
};
