/*
 * Makes a colour from four components, passed as CGFloat so that the call matches the argument
 * width of each architecture.
 */
#include "UIColor.h"

Ref<UIColor> UIColor::colorWithRedGreenBlueAlpha(CGFloat red, CGFloat green, CGFloat blue,
                                                 CGFloat alpha) {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UIColor"));
  static SEL selector = sel_registerName("colorWithRed:green:blue:alpha:");
  return Ref<UIColor>::retained(objc::send<id>(cls, selector, red, green, blue, alpha));
}
