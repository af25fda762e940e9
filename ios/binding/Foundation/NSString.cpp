/*
 * Converts between UTF-8 text and device strings, and compares device strings.
 */
#include "NSString.h"

#include "NSData.h"

Class NSString::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("NSString"));
  return cls;
}

// The new string is already owned, so it is adopted; retaining it would leak it.
Ref<NSString> NSString::stringWithUTF8String(std::string_view text) {
  return Ref<NSString>::adopted(objc::newString(text));
}

// Goes through NSData because it carries a length, where a C string would stop at the first NUL.
std::string NSString::string() const {
  static SEL selector = sel_registerName("dataUsingEncoding:");
  constexpr NSUInteger kUTF8 = 4;
  auto data = Ref<NSData>::retained(objc::send<id>(object_, selector, kUTF8));
  return std::string(static_cast<const char*>(data->bytes()), data->length());
}

bool NSString::isEqualToString(const Ref<NSString>& other) const {
  static SEL selector = sel_registerName("isEqualToString:");
  return objc::send<BOOL>(object_, selector, other.get());
}
