// Reads a property list in the XML form, parsed with pugixml.
// Private to Foundation: NSPropertyListSerialization chooses the reader.
#pragma once

#include "ByteBuffer.h"
#include "PropertyListBudget.h"
#include "PropertyListResult.h"

#include <string_view>

class XMLPropertyListReader {
public:
  static PropertyListResult read(std::string_view bytes, PropertyListBudget& budget);
  // Parses the bytes where they lie (and changes them), without a copy.
  static PropertyListResult readInPlace(ByteBuffer& bytes, PropertyListBudget& budget);
};
