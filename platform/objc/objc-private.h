// The runtime's inner records; the public interface is runtime.h.
#pragma once

#include "runtime-host.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

struct objc_selector {
  std::string name;
};

struct objc_ivar {
  std::string name;
  std::ptrdiff_t offset;
  std::string types;
};

struct objc_class {
  std::string name;
  Class superclass = nullptr;
  // A deque, so an Ivar handed out stays valid when more are added.
  std::deque<objc_ivar> ivars;
  std::unordered_map<SEL, IMP> methods;
  // Lookups resolved through the superclass chain; valid while cacheGeneration matches.
  std::unordered_map<SEL, IMP> cache;
  std::uint64_t cacheGeneration = 0;
};
