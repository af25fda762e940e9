// Reads a property list in the XML form: the plain shape the platform writes straight from its
// bytes (PlainXMLPropertyListReader), anything else parsed with pugixml.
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
  // Every form, through pugixml's DOM, the plain shape too.
  static PropertyListResult readWithDOM(std::string_view bytes, PropertyListBudget& budget);
};
