/*
 * Makes device colours from components, from a pattern image or by preset name. The preset methods
 * each look up their own selector and share namedColor for the send and the retain. The references
 * returned own their colours, so they outlast the autorelease pool.
 */
#include "UIColor.h"

#include "UIImage.h"

namespace {
// The selector comes from the caller because a static one in here would be fixed by the first
// colour asked for.
Ref<UIColor> namedColor(SEL selector) {
  return Ref<UIColor>::retained(objc::send<id>(UIColor::class_(), selector));
}
} // namespace

Class UIColor::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UIColor"));
  return cls;
}

// The components must go out as CGFloat, float on armv7 and double on arm64, since the device's
// method reads them at that width.
Ref<UIColor> UIColor::colorWithRedGreenBlueAlpha(CGFloat red, CGFloat green, CGFloat blue,
                                                 CGFloat alpha) {
  static SEL selector = sel_registerName("colorWithRed:green:blue:alpha:");
  return Ref<UIColor>::retained(objc::send<id>(class_(), selector, red, green, blue, alpha));
}

Ref<UIColor> UIColor::colorWithPatternImage(const Ref<UIImage>& image) {
  static SEL selector = sel_registerName("colorWithPatternImage:");
  // No picture, no colour (a pattern of nothing is not one the device makes).
  if (image == nullptr) {
    return nullptr;
  }
  return Ref<UIColor>::retained(objc::send<id>(class_(), selector, image.get()));
}

Ref<UIColor> UIColor::whiteColor() {
  static SEL selector = sel_registerName("whiteColor");
  return namedColor(selector);
}

Ref<UIColor> UIColor::grayColor() {
  static SEL selector = sel_registerName("grayColor");
  return namedColor(selector);
}

Ref<UIColor> UIColor::redColor() {
  static SEL selector = sel_registerName("redColor");
  return namedColor(selector);
}

Ref<UIColor> UIColor::greenColor() {
  static SEL selector = sel_registerName("greenColor");
  return namedColor(selector);
}

Ref<UIColor> UIColor::blueColor() {
  static SEL selector = sel_registerName("blueColor");
  return namedColor(selector);
}
