// The platform's autorelease pool. Ownership here is reference-counted by shared pointers, so
// a pool has nothing to drain; it exists so that code written for the device reads the same.
#pragma once

class NSAutoreleasePool {
public:
  NSAutoreleasePool() = default;
  NSAutoreleasePool(const NSAutoreleasePool&) = delete;
  NSAutoreleasePool& operator=(const NSAutoreleasePool&) = delete;
  ~NSAutoreleasePool() = default;

  void drain() {}
};
