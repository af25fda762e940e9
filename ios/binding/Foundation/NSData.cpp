/*
 * Reads a data object's buffer by message; the pointer is borrowed and must not outlive the
 * object.
 */
#include "NSData.h"

const void* NSData::bytes() const {
  static SEL selector = sel_registerName("bytes");
  return objc::send<const void*>(object_, selector);
}

NSUInteger NSData::length() const {
  static SEL selector = sel_registerName("length");
  return objc::send<NSUInteger>(object_, selector);
}
