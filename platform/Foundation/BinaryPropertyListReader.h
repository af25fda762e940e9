// Reads a binary property list (bplist00); every offset, length and reference is checked
// against the file, and a reference back to an enclosing container is malformed. An object
// referred to more than once is made once and shared, charged to the budget at each reference.
// Private to Foundation: NSPropertyListSerialization chooses the reader.
#pragma once

#include "PropertyListBudget.h"
#include "PropertyListResult.h"

#include <string_view>

class BinaryPropertyListReader {
public:
  static PropertyListResult read(std::string_view bytes, PropertyListBudget& budget);
};
