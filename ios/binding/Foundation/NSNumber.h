// The device's NSNumber.
#pragma once

#include "objc/NSObject.h"

class NSNumber : public NSObject {
public:
  using NSObject::NSObject;

  static Class class_();
  // The value is boxed as a float, with a float's precision.
  static Ref<NSNumber> numberWithFloat(float value);
};
