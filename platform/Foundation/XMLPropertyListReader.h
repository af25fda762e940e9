// Reads a property list in the XML form, parsed with pugixml.
// Private to Foundation: NSPropertyListSerialization chooses the reader.
#pragma once

#include "PropertyListResult.h"

#include <string_view>

class XMLPropertyListReader {
public:
  static PropertyListResult read(std::string_view bytes);
};
