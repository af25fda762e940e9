/*
 * Builds immutable arrays and compares them member by member through the virtual isEqual, so
 * nested arrays are compared to their full depth; the text form is left to NSDescription.
 */
#include "NSArray.h"

#include "NSDescription.h"

OBJC_CLASS_IMPLEMENTATION(NSArray, NSObject)

Ref<NSArray> NSArray::array() {
  return std::make_shared<NSArray>(Objects{});
}

Ref<NSArray> NSArray::arrayWithObjects(Objects objects) {
  return std::make_shared<NSArray>(std::move(objects));
}

const NSArray& NSArray::nil() {
  // Never deleted, so the reference stays valid while other statics are destroyed at exit.
  static const NSArray* instance = new NSArray(Objects{});
  return *instance;
}

Ref<NSObject> NSArray::objectAtIndex(std::size_t index) const {
  return index < objects_.size() ? objects_[index] : Ref<NSObject>();
}

bool NSArray::containsObject(const Ref<NSObject>& object) const {
  for (const auto& o : objects_) {
    // The pointer test lets a null match a null member, and the null check keeps isEqual from
    // being called through one.
    if (o == object || (o != nullptr && o->isEqual(object.get()))) {
      return true;
    }
  }
  return false;
}

std::string NSArray::descriptionText() const {
  return NSDescription::of(*this);
}

bool NSArray::isEqual(const NSObject* other) const {
  const auto* a = dynamic_cast<const NSArray*>(other);
  if (a == nullptr || a->objects_.size() != objects_.size()) {
    return false;
  }
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    const auto& x = objects_[i];
    const auto& y = a->objects_[i];
    if (x == nullptr ? y != nullptr : !x->isEqual(y.get())) {
      return false;
    }
  }
  return true;
}
