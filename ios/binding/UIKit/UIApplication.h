// The device's UIApplication: one per process, made by UIApplicationMain.
#pragma once

#include "objc/NSObject.h"

class UIApplication : public NSObject {
public:
  using NSObject::NSObject;

  static Class class_();
};
