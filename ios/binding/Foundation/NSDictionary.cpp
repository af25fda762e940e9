/*
 * Builds, reads and saves device dictionaries by sending NSDictionary its own messages, each
 * result held by a retained reference.
 */
#include "NSDictionary.h"

#include "NSArray.h"
#include "NSString.h"

Class NSDictionary::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("NSDictionary"));
  return cls;
}

// Objects and keys pair up by index, so objects[2] goes under keys[2]; the device raises when the
// two counts differ.
Ref<NSDictionary> NSDictionary::dictionaryWithObjectsForKeys(const Ref<NSArray>& objects,
                                                             const Ref<NSArray>& keys) {
  static SEL selector = sel_registerName("dictionaryWithObjects:forKeys:");
  return Ref<NSDictionary>::retained(objc::send<id>(class_(), selector, objects.get(), keys.get()));
}

Ref<NSDictionary> NSDictionary::dictionaryWithContentsOfFile(const Ref<NSString>& path) {
  static SEL selector = sel_registerName("dictionaryWithContentsOfFile:");
  return Ref<NSDictionary>::retained(objc::send<id>(class_(), selector, path.get()));
}

// The device answers nil for a key it does not have. Values can be of different classes, so the
// caller gets a plain NSObject.
Ref<NSObject> NSDictionary::objectForKey(const Ref<NSString>& key) const {
  static SEL selector = sel_registerName("objectForKey:");
  return Ref<NSObject>::retained(objc::send<id>(object_, selector, key.get()));
}

std::size_t NSDictionary::count() const {
  static SEL selector = sel_registerName("count");
  return objc::send<NSUInteger>(object_, selector);
}

// Gives false when the dictionary holds something a property list cannot.
bool NSDictionary::writeToFileAtomically(const Ref<NSString>& path, bool atomically) const {
  static SEL selector = sel_registerName("writeToFile:atomically:");
  return objc::send<BOOL>(object_, selector, path.get(), static_cast<BOOL>(atomically));
}
