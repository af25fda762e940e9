/*
 * Makes one value object from an element's tag and text. scalar() picks the parser by tag, and
 * text that does not parse, or an unknown tag, is malformed. Both public methods end in made(),
 * which charges the budget and then builds the object in the shared arena.
 */
#include "XMLPropertyListValues.h"

#include "Base64.h"
#include "NSData.h"
#include "NSDate.h"
#include "NSNumber.h"
#include "NSString.h"
#include "PropertyListText.h"

#include <optional>
#include <string>

namespace {
PropertyListResult malformed() {
  return PropertyListResult::failure(PropertyListError::Malformed);
}
} // namespace

// Charges bytes but no object, since Converter::value() has already counted that. A refused charge
// leaves the arena untouched.
template <class T, class... A>
PropertyListResult XMLPropertyListValues::made(std::size_t bytes, A&&... args) {
  if (!budget_.charge(0, bytes)) {
    return PropertyListResult::failure(PropertyListError::TooLarge);
  }
  // Made with the first value, so a list of empty containers never allocates one.
  if (arena_ == nullptr) {
    arena_ = std::make_shared<ObjectArena>(documentBytes_ * 2);
  }
  return PropertyListResult::success(ObjectArena::make<T>(arena_, std::forward<A>(args)...));
}

PropertyListResult XMLPropertyListValues::boolean(bool value) {
  return made<NSNumber>(0, NSNumber::Kind::Boolean, value ? 1 : 0, 0.0);
}

PropertyListResult XMLPropertyListValues::scalar(std::string_view tag, std::string_view text) {
  if (tag == "string") {
    return made<NSString>(text.size(), std::string(text));
  }
  if (tag == "integer") {
    std::optional<PropertyListText::Integer> v = PropertyListText::parseInteger(text);
    if (!v) {
      return malformed();
    }
    // Past 2^63 - 1 the bits read as negative: 18446744073709551615 arrives as -1, and the cast
    // restores it.
    return v->isUnsigned ? made<NSNumber>(0, static_cast<unsigned long long>(v->bits))
                         : made<NSNumber>(0, NSNumber::Kind::Integer, v->bits, 0.0);
  }
  if (tag == "real") {
    std::optional<double> v = PropertyListText::parseReal(text);
    return v ? made<NSNumber>(0, NSNumber::Kind::Double, 0, *v) : malformed();
  }
  if (tag == "data") {
    std::optional<std::string> bytes = Base64::decode(text);
    // Charged by decoded size: four Base64 characters without padding count as three bytes.
    return bytes ? made<NSData>(bytes->size(), std::string_view(*bytes)) : malformed();
  }
  if (tag == "date") {
    std::optional<double> seconds = PropertyListText::parseDate(text);
    return seconds ? made<NSDate>(0, *seconds) : malformed();
  }
  return malformed();
}
