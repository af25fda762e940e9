// A Mach-O slice mapped into a guest CPU as dyld would: its segments at a slide, its pointers
// rebased, its imports (lazy ones too, bound at once) pointed at what a resolver names.
#pragma once

#include "MachOImage.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class GuestCpu;

class LoadedImage {
public:
  // The guest address that an imported symbol stands for.
  using Resolver = std::function<std::uint64_t(const std::string& symbol)>;

  // Maps the slice at the first free place from base; nothing, with the reason, when a fixup
  // lies outside the segments.
  static std::optional<LoadedImage> load(const MachOImage& image, GuestCpu& cpu, std::uint64_t base,
                                         const Resolver& resolve, std::string* error);

  std::uint64_t slide() const { return slide_; }
  // The initialisers' addresses (Thumb bit kept), in the order dyld runs them.
  const std::vector<std::uint64_t>& initializers() const { return initializers_; }
  // An executable's entry (main, Thumb bit kept); 0 for a dylib.
  std::uint64_t entry() const { return entry_; }
  // A defined symbol's guest address, or nothing.
  std::optional<std::uint64_t> symbol(const std::string& name) const;

private:
  const MachOImage* image_ = nullptr;
  std::uint64_t slide_ = 0;
  std::uint64_t entry_ = 0;
  std::vector<std::uint64_t> initializers_;
};
