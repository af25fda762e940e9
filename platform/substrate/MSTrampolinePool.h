// A fixed pool of forwarding functions: each one, when called, runs the implementation that a
// class's instances get for a selector at that moment, with the caller's arguments untouched.
// MobileSubstrate hands one out as the "old" implementation of an inherited method it hooks.
#pragma once

#include "objc/runtime.h"

#define VANTREL_MS_CAPACITY 256

class MSTrampolinePool {
public:
  static constexpr unsigned kCapacity = VANTREL_MS_CAPACITY;
  // The forwarders are written for x86_64 only; elsewhere there are none.
#if defined(__x86_64__)
  static constexpr bool kAvailable = true;
#else
  static constexpr bool kAvailable = false;
#endif
  // A forwarder to cls's implementation of sel, or nullptr when the pool is used up (or there
  // are no forwarders on this processor).
  static IMP forwarderTo(Class cls, SEL sel);
};
