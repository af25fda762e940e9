// The bracketed text form ("%@") of arrays, dictionaries and data, shared by those classes.
#pragma once

#include "objc/NSObject.h"

#include <cstddef>
#include <string>

class NSDescription {
public:
  // However large or deep a value is, its text stops here (cut at a character's boundary), so
  // that "%@" of any value read from a file is quick and small.
  static constexpr std::size_t kMaximumLength = 1u << 20;

  // The platform's form: members one per line, nested lines indented, strings quoted when
  // needed. Written in one pass, in time linear in the text.
  static std::string of(const NSObject& object);
};
