// The keys of a theme's Info.plist: each one's type and range as the deliverables read it, and
// keys that nothing reads.
#pragma once

#include "ThemeFinding.h"

#include "Foundation/NSDictionary.h"

#include <string>
#include <vector>

class ThemeInfoKeys {
public:
  // `file` names the Info.plist in the findings.
  static void check(const NSDictionary& info, const std::string& file,
                    std::vector<ThemeFinding>* findings);
  // A colour component as the banner reads it (floatValue, 0.0 when missing), clamped as the
  // colour clamps it.
  static double component(const NSDictionary& info, const char* key);
};
