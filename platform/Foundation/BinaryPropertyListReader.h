// Reads a binary property list (bplist00); every offset, length and reference is checked
// against the file, and a reference back to an enclosing container is malformed.
// Private to Foundation: NSPropertyListSerialization chooses the reader.
#pragma once

#include "PropertyListResult.h"

#include <string_view>

class BinaryPropertyListReader {
public:
  static PropertyListResult read(std::string_view bytes);
};
