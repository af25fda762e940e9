// Reads a property list in the old OpenStep text form (UTF-8), with GNUstep's typed values
// (<*I1>, <*R0.5>, <*BY>, <*D2001-01-01 00:00:00 +0000>), or a strings file: the entries of a
// dictionary with no braces around them ("Key" = "Value";).
// Private to Foundation: NSPropertyListSerialization chooses the reader.
#pragma once

#include "PropertyListBudget.h"
#include "PropertyListResult.h"

#include <string_view>

class OpenStepPropertyListReader {
public:
  static PropertyListResult read(std::string_view bytes, PropertyListBudget& budget);
};
