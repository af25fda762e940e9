/*
 * Reads and writes files as device data objects by messaging NSData; the class and selectors are
 * looked up on first use and kept in function statics.
 */
#include "NSData.h"

#include "NSString.h"

Class NSData::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("NSData"));
  return cls;
}

Ref<NSData> NSData::dataWithContentsOfFile(const Ref<NSString>& path) {
  static SEL selector = sel_registerName("dataWithContentsOfFile:");
  return Ref<NSData>::retained(objc::send<id>(class_(), selector, path.get()));
}

// The pointer leads into the data object's own storage, so it holds good only while a reference
// keeps that object alive.
const void* NSData::bytes() const {
  static SEL selector = sel_registerName("bytes");
  return objc::send<const void*>(object_, selector);
}

NSUInteger NSData::length() const {
  static SEL selector = sel_registerName("length");
  return objc::send<NSUInteger>(object_, selector);
}

bool NSData::writeToFileAtomically(const Ref<NSString>& path, bool atomically) const {
  static SEL selector = sel_registerName("writeToFile:atomically:");
  return objc::send<BOOL>(object_, selector, path.get(), static_cast<BOOL>(atomically));
}
