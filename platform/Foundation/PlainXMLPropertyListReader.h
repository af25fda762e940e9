// Reads an XML property list of the plain shape that the platform itself writes straight from
// its bytes, with no DOM: UTF-8, the usual declaration and DOCTYPE, elements with no attributes
// (but <plist>'s), text without entities, comments, CDATA or carriage returns. A banner's two
// files are such lists, read on every layout. Everything else is left to the general reader.
// Private to Foundation: XMLPropertyListReader tries it first.
#pragma once

#include "PropertyListBudget.h"
#include "PropertyListResult.h"

#include <optional>
#include <string_view>

class PlainXMLPropertyListReader {
public:
  // The value the general reader would give, or nothing when the bytes are not of the plain
  // shape or do not read (the general reader then says why). Charges the budget either way.
  static std::optional<PropertyListResult> read(std::string_view bytes, PropertyListBudget& budget);
};
