#include "NSArray.h"

namespace {
id objectAt(id array, NSUInteger index) {
  static SEL selector = sel_registerName("objectAtIndex:");
  return objc::send<id>(array, selector, index);
}
} // namespace

Ref<NSObject> NSArray::Iterator::operator*() const {
  return Ref<NSObject>::retained(objectAt(array_, index_));
}

Class NSArray::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("NSArray"));
  return cls;
}

Ref<NSArray> NSArray::array() {
  static SEL selector = sel_registerName("array");
  return Ref<NSArray>::retained(objc::send<id>(class_(), selector));
}

Ref<NSArray> NSArray::arrayWithObjects(Objects objects) {
  static SEL selector = sel_registerName("arrayWithObjects:count:");
  static SEL null = sel_registerName("null");
  std::vector<id> list;
  list.reserve(objects.size());
  for (const Ref<NSObject>& object : objects) {
    // The device raises at a nil; NSNull keeps the place, and a property list that holds it is
    // not written, as one holding nothing is not on the host.
    list.push_back(object != nullptr ? object.get()
                                     : objc::send<id>(objc_getClass("NSNull"), null));
  }
  return Ref<NSArray>::retained(objc::send<id>(class_(), selector,
                                               static_cast<const id*>(list.data()),
                                               static_cast<NSUInteger>(list.size())));
}

std::size_t NSArray::count() const {
  static SEL selector = sel_registerName("count");
  return objc::send<NSUInteger>(object_, selector);
}

Ref<NSObject> NSArray::objectAtIndex(std::size_t index) const {
  // The device's raises past the end.
  if (index >= count()) {
    return nullptr;
  }
  return Ref<NSObject>::retained(objectAt(object_, static_cast<NSUInteger>(index)));
}

bool NSArray::containsObject(const Ref<NSObject>& object) const {
  static SEL selector = sel_registerName("containsObject:");
  return objc::send<BOOL>(object_, selector, object.get());
}
