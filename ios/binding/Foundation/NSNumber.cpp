/*
 * Boxes a float as a device number and retains it for the caller, since numberWithFloat: returns
 * it autoreleased.
 */
#include "NSNumber.h"

Class NSNumber::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("NSNumber"));
  return cls;
}

Ref<NSNumber> NSNumber::numberWithFloat(float value) {
  static SEL selector = sel_registerName("numberWithFloat:");
  return Ref<NSNumber>::retained(objc::send<id>(class_(), selector, value));
}
