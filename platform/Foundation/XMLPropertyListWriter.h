// Writes the platform's XML property-list form: one tab per level, keys sorted, reals with 17
// significant digits, only & < > escaped.
// Private to Foundation: NSPropertyListSerialization::dataWithPropertyList is the entry point.
#pragma once

#include "objc/NSObject.h"

#include <optional>
#include <string>

class XMLPropertyListWriter {
public:
  // Nothing when an object is nil or not a property-list value, a string or key holds a
  // control character XML cannot hold or is not UTF-8, nesting is too deep, or the XML would be
  // larger than a reader takes (NSPropertyListSerialization::kMaximumFileSize).
  static std::optional<std::string> write(const NSObject* root);
};
