#include "NSObject.h"

float NSObject::floatValue() const {
  // The device's NSDictionary, NSArray, NSDate and NSData do not answer floatValue (an
  // exception): such a value reads as absent. A message to nil answers NO, so nil gives 0 too.
  static SEL selector = sel_registerName("floatValue");
  static SEL responds = sel_registerName("respondsToSelector:");
  if (!objc::send<BOOL>(object_, responds, selector)) {
    return 0.0f;
  }
  return objc::send<float>(object_, selector);
}

id NSObject::retain() const {
  static SEL selector = sel_registerName("retain");
  return objc::send<id>(object_, selector);
}

void NSObject::release() const {
  static SEL selector = sel_registerName("release");
  objc::send<void>(object_, selector);
}

id NSObject::newString(std::string_view text) {
  static auto cls = reinterpret_cast<Class>(objc_getClass("NSString"));
  static SEL alloc = sel_registerName("alloc");
  static SEL init = sel_registerName("initWithBytes:length:encoding:");
  constexpr NSUInteger kUTF8 = 4;
  id string = objc::send<id>(cls, alloc);
  return objc::send<id>(string, init, static_cast<const void*>(text.data()),
                        static_cast<NSUInteger>(text.size()), kUTF8);
}
