// Runs one slice of the device's Vantrel.dylib as SpringBoard would: loads it, runs its
// initialisers (which hook the banner's layoutSubviews), then lays out a banner whose parts
// are the host platform's own, and reports what the code did and the banner it left.
#pragma once

#include "EmulationTrace.h"
#include "MachOImage.h"

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

class BannerEmulation {
public:
  struct Report {
    std::string error; // empty when every step ran to its end
    EmulationTrace trace;
    std::set<std::string> unmodelled; // imports bound to the stopping function
    std::string banner;               // the banner's view-tree dump
    // Objects whose reference counts a second layout, of another banner, left changed: what
    // the device would leak or over-release on every banner. (The first layout may keep what
    // it makes once for good.)
    std::vector<std::string> references;
  };

  // The device root must be set. keepMessages keeps every message sent, for the trace.
  static Report run(std::span<const std::uint8_t> dylib, GuestArch arch, const std::string& title,
                    const std::string& message, bool keepMessages);
};
