// The bracketed text form of collections, shared by NSArray and NSDictionary.
#pragma once

#include "objc/NSObject.h"

#include <string>

class NSDescription {
public:
  // A member's text inside a collection: strings quoted when needed, nested lines indented.
  static std::string nested(const Ref<NSObject>& object);
  static std::string quoted(const std::string& text);
};
