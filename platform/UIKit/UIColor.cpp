#include "UIColor.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

OBJC_CLASS_IMPLEMENTATION(UIColor, NSObject)

namespace {
CGFloat clamp(CGFloat v) {
  return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}
} // namespace

Strong<UIColor> UIColor::colorWithRedGreenBlueAlpha(CGFloat red, CGFloat green, CGFloat blue,
                                                    CGFloat alpha) {
  return makeObject<UIColor>(clamp(red), clamp(green), clamp(blue), clamp(alpha));
}

Strong<UIColor> UIColor::colorWithWhiteAlpha(CGFloat white, CGFloat alpha) {
  return colorWithRedGreenBlueAlpha(white, white, white, alpha);
}

Strong<UIColor> UIColor::colorWithPatternImage(std::shared_ptr<const UIImage> image) {
  return makeObject<UIColor>(std::move(image));
}

Strong<UIColor> UIColor::whiteColor() {
  return colorWithWhiteAlpha(1.0, 1.0);
}
Strong<UIColor> UIColor::blackColor() {
  return colorWithWhiteAlpha(0.0, 1.0);
}
Strong<UIColor> UIColor::grayColor() {
  return colorWithWhiteAlpha(0.5, 1.0);
}
Strong<UIColor> UIColor::lightGrayColor() {
  return colorWithWhiteAlpha(2.0 / 3, 1.0);
}
Strong<UIColor> UIColor::darkGrayColor() {
  return colorWithWhiteAlpha(1.0 / 3, 1.0);
}
Strong<UIColor> UIColor::redColor() {
  return colorWithRedGreenBlueAlpha(1, 0, 0, 1);
}
Strong<UIColor> UIColor::greenColor() {
  return colorWithRedGreenBlueAlpha(0, 1, 0, 1);
}
Strong<UIColor> UIColor::blueColor() {
  return colorWithRedGreenBlueAlpha(0, 0, 1, 1);
}
Strong<UIColor> UIColor::clearColor() {
  return colorWithWhiteAlpha(0.0, 0.0);
}

bool UIColor::isEqual(const NSObject* other) const {
  const auto* c = objectCast<UIColor>(other);
  return c != nullptr && c->pattern_ == pattern_ && c->red_ == red_ && c->green_ == green_ &&
         c->blue_ == blue_ && c->alpha_ == alpha_;
}

std::string UIColor::descriptionText() const {
  if (pattern_) {
    return "UIPatternColor";
  }
  return fmt::format("UIDeviceRGBColorSpace {:g} {:g} {:g} {:g}", red_, green_, blue_, alpha_);
}
