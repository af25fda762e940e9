// The runtime's inner records; the public interface is runtime.h.
#pragma once

#include "runtime.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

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
  std::vector<objc_ivar> ivars;
  std::unordered_map<SEL, IMP> methods;
  // Lookups resolved through the superclass chain; valid while cacheGeneration matches.
  mutable std::unordered_map<SEL, IMP> cache;
  mutable std::uint64_t cacheGeneration = 0;
};
