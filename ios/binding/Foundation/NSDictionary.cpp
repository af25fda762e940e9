/*
 * Builds, loads, reads and saves device dictionaries by message, wrapping each returned object in
 * a Ref that takes its own reference.
 */
#include "NSDictionary.h"

#include "NSArray.h"
#include "NSString.h"

namespace {
Class dictionaryClass() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("NSDictionary"));
  return cls;
}
} // namespace

// Objects and keys pair up by index, so both arrays must have the same count; the device raises an
// exception otherwise.
Ref<NSDictionary> NSDictionary::dictionaryWithObjectsForKeys(const Ref<NSArray>& objects,
                                                             const Ref<NSArray>& keys) {
  static SEL selector = sel_registerName("dictionaryWithObjects:forKeys:");
  return Ref<NSDictionary>::retained(
      objc::send<id>(dictionaryClass(), selector, objects.get(), keys.get()));
}

Ref<NSDictionary> NSDictionary::dictionaryWithContentsOfFile(const Ref<NSString>& path) {
  static SEL selector = sel_registerName("dictionaryWithContentsOfFile:");
  // A file that cannot be read gives nil, and retaining nil does nothing, so the caller gets an
  // empty Ref.
  return Ref<NSDictionary>::retained(objc::send<id>(dictionaryClass(), selector, path.get()));
}

Ref<NSObject> NSDictionary::objectForKey(const Ref<NSString>& key) const {
  static SEL selector = sel_registerName("objectForKey:");
  // The extra reference lets the value outlive the dictionary; an absent key gives an empty Ref.
  return Ref<NSObject>::retained(objc::send<id>(object_, selector, key.get()));
}

BOOL NSDictionary::writeToFileAtomically(const Ref<NSString>& path, BOOL atomically) const {
  static SEL selector = sel_registerName("writeToFile:atomically:");
  return objc::send<BOOL>(object_, selector, path.get(), atomically);
}
