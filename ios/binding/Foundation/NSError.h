// The device's NSError: what a call reports through its error out-parameter.
#pragma once

#include "objc/NSObject.h"

class NSError : public NSObject {
public:
  using NSObject::NSObject;

  static Class class_();
};
