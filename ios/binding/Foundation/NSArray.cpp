/*
 * Makes and queries device arrays by message, looking up the class and selectors on first use and
 * keeping them in function statics.
 */
#include "NSArray.h"

#include <vector>

Ref<NSArray> NSArray::arrayWithObjects(std::initializer_list<Ref<NSObject>> objects) {
  static auto cls = reinterpret_cast<Class>(objc_getClass("NSArray"));
  static SEL selector = sel_registerName("arrayWithObjects:count:");
  // Bare pointers in one contiguous block, as the message expects; the Refs in objects keep them
  // alive meanwhile. An empty Ref puts in nil, which NSArray refuses with an exception.
  std::vector<id> list;
  list.reserve(objects.size());
  for (const Ref<NSObject>& object : objects) {
    list.push_back(object.get());
  }
  return Ref<NSArray>::retained(objc::send<id>(cls, selector, static_cast<const id*>(list.data()),
                                               static_cast<NSUInteger>(list.size())));
}
BOOL NSArray::containsObject(const Ref<NSObject>& object) const {
  static SEL selector = sel_registerName("containsObject:");
  return objc::send<BOOL>(object_, selector, object.get());
}
