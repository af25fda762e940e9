/*
 * Creates colours from components or a tiled image, and compares and describes them. The named
 * colours and the grey-level factory all pass through colorWithRedGreenBlueAlpha, where clamping
 * happens; the constructors store what they are given.
 */
#include "UIColor.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

OBJC_CLASS_IMPLEMENTATION(UIColor, NSObject)

namespace {
CGFloat clamp(CGFloat v) {
  // NaN needs its own test because it fails every comparison, so std::clamp would hand it back
  // unchanged.
  return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}
} // namespace

Ref<UIColor> UIColor::colorWithRedGreenBlueAlpha(CGFloat red, CGFloat green, CGFloat blue,
                                                 CGFloat alpha) {
  return makeObject<UIColor>(clamp(red), clamp(green), clamp(blue), clamp(alpha));
}

Ref<UIColor> UIColor::colorWithWhiteAlpha(CGFloat white, CGFloat alpha) {
  return colorWithRedGreenBlueAlpha(white, white, white, alpha);
}

Ref<UIColor> UIColor::colorWithPatternImage(Ref<UIImage> image) {
  return makeObject<UIColor>(std::move(image));
}

Ref<UIColor> UIColor::whiteColor() {
  return colorWithWhiteAlpha(1.0, 1.0);
}
Ref<UIColor> UIColor::blackColor() {
  return colorWithWhiteAlpha(0.0, 1.0);
}
Ref<UIColor> UIColor::grayColor() {
  return colorWithWhiteAlpha(0.5, 1.0);
}
Ref<UIColor> UIColor::lightGrayColor() {
  return colorWithWhiteAlpha(2.0 / 3, 1.0);
}
Ref<UIColor> UIColor::darkGrayColor() {
  return colorWithWhiteAlpha(1.0 / 3, 1.0);
}
Ref<UIColor> UIColor::redColor() {
  return colorWithRedGreenBlueAlpha(1, 0, 0, 1);
}
Ref<UIColor> UIColor::greenColor() {
  return colorWithRedGreenBlueAlpha(0, 1, 0, 1);
}
Ref<UIColor> UIColor::blueColor() {
  return colorWithRedGreenBlueAlpha(0, 0, 1, 1);
}
Ref<UIColor> UIColor::clearColor() {
  return colorWithWhiteAlpha(0.0, 0.0);
}

const UIColor& UIColor::nil() {
  // Created once and never deleted, so the reference stays valid even during static destruction.
  static const UIColor* instance = new UIColor(0, 0, 0, 0);
  return *instance;
}

bool UIColor::isEqual(const NSObject* other) const {
  const auto* c = objectCast<UIColor>(other);
  // The pattern has to be compared as well: a pattern colour keeps the default components 0, 0, 0
  // and 1, and would otherwise equal opaque black.
  return c != nullptr && c->pattern_ == pattern_ && c->red_ == red_ && c->green_ == green_ &&
         c->blue_ == blue_ && c->alpha_ == alpha_;
}

std::string UIColor::descriptionText() const {
  // Tested first, since a pattern colour's components are only defaults and say nothing about its
  // look.
  if (pattern_) {
    return "UIPatternColor";
  }
  return fmt::format("UIDeviceRGBColorSpace {:g} {:g} {:g} {:g}", red_, green_, blue_, alpha_);
}
