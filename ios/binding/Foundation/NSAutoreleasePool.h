// The device's autorelease pool: made on construction, drained by drain() or, when it was not,
// as it goes.
#pragma once

#include "objc/NSObject.h"

class NSAutoreleasePool : public NSObject {
public:
  NSAutoreleasePool();
  NSAutoreleasePool(const NSAutoreleasePool&) = delete;
  NSAutoreleasePool& operator=(const NSAutoreleasePool&) = delete;
  ~NSAutoreleasePool();

  static Class class_();
  // Releases what the pool holds, and the pool itself.
  void drain();
};
