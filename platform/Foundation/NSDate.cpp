/*
 * Keeps a time as a double and writes it as UTC text to the whole second, or as a plain number
 * when it is out of range.
 */
#include "NSDate.h"

#include "NSNumber.h"

#include <cmath>

#include <ctime>

OBJC_CLASS_IMPLEMENTATION(NSDate, NSObject)

namespace {
constexpr double kReferenceDateUnix = 978307200.0;
}

Ref<NSDate> NSDate::dateWithTimeIntervalSinceReferenceDate(double seconds) {
  return std::make_shared<NSDate>(seconds);
}

const NSDate& NSDate::nil() {
  static const NSDate* instance = new NSDate(0.0);
  return *instance;
}

std::string NSDate::descriptionText() const {
  // Rounds to the earlier second: -0.5 gives 2000-12-31 23:59:59.
  double unix = std::floor(seconds_ + kReferenceDateUnix);
  // Negated so that NaN, which fails both comparisons, also takes this branch and never reaches
  // the cast.
  if (!(unix > -6.0e10 && unix < 2.5e11)) {
    return NSNumber::textOfReal(seconds_, 16);
  }
  std::time_t t = static_cast<std::time_t>(unix);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S +0000", &tm);
  return buffer;
}

bool NSDate::isEqual(const NSObject* other) const {
  const auto* d = dynamic_cast<const NSDate*>(other);
  return d != nullptr && d->seconds_ == seconds_;
}
