/*
 * Makes, compares and prints table positions, and supplies the object that messages to an empty
 * reference reach.
 */
#include "NSIndexPath.h"

#include <fmt/format.h>

OBJC_CLASS_IMPLEMENTATION(NSIndexPath, NSObject)

Ref<NSIndexPath> NSIndexPath::indexPathForRowInSection(int row, int section) {
  // The order swaps here: row comes first in the factory, section first in the constructor, and as
  // both are int the compiler notices no mix-up.
  return makeObject<NSIndexPath>(section, row);
}

bool NSIndexPath::isEqual(const NSObject* other) const {
  // As a message to nil: nothing equals nothing, not even nothing.
  if (this == &nil()) {
    return false;
  }
  const auto* path = objectCast<NSIndexPath>(other);
  return path != nullptr && path != &nil() && path->section_ == section_ && path->row_ == row_;
}

std::string NSIndexPath::descriptionText() const {
  return fmt::format("<NSIndexPath {{length = 2, path = {} - {}}}>", section_, row_);
}

const NSIndexPath& NSIndexPath::nil() {
  static const NSIndexPath* instance = new NSIndexPath(-1, -1);
  return *instance;
}
