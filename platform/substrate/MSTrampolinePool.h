// A fixed pool of forwarding functions: each one, when called, runs the implementation that a
// class's instances get for a selector at that moment, with the caller's arguments untouched.
// MobileSubstrate hands one out as the "old" implementation of an inherited method it hooks.
#pragma once

#include "objc/runtime.h"

#define VANTREL_MS_CAPACITY 256

class MSTrampolinePool {
public:
  static constexpr unsigned kCapacity = VANTREL_MS_CAPACITY;
  // A forwarder to cls's implementation of sel, or nullptr when the pool is used up.
  static IMP forwarderTo(Class cls, SEL sel);
};
