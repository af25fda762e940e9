#include "NSObject.h"

namespace {

// The device's NSDictionary, NSArray, NSDate and NSData do not answer floatValue or boolValue
// (an exception): such a value reads as absent. A message to nil answers NO, so nil gives 0 too.
template <class R> R lenientReading(id object, SEL selector) {
  static SEL responds = sel_registerName("respondsToSelector:");
  if (!objc::send<BOOL>(object, responds, selector)) {
    return R();
  }
  return objc::send<R>(object, selector);
}

} // namespace

float NSObject::floatValue() const {
  static SEL selector = sel_registerName("floatValue");
  return lenientReading<float>(object_, selector);
}

bool NSObject::boolValue() const {
  static SEL selector = sel_registerName("boolValue");
  return lenientReading<BOOL>(object_, selector) != 0;
}

namespace objc {

id retain(id object) {
  static SEL selector = sel_registerName("retain");
  return send<id>(object, selector);
}

void release(id object) {
  static SEL selector = sel_registerName("release");
  send<void>(object, selector);
}

id autorelease(id object) {
  static SEL selector = sel_registerName("autorelease");
  return send<id>(object, selector);
}

id newString(std::string_view text) {
  static auto cls = reinterpret_cast<Class>(objc_getClass("NSString"));
  static SEL alloc = sel_registerName("alloc");
  static SEL init = sel_registerName("initWithBytes:length:encoding:");
  constexpr NSUInteger kUTF8 = 4;
  id string = send<id>(cls, alloc);
  return send<id>(string, init, static_cast<const void*>(text.data()),
                  static_cast<NSUInteger>(text.size()), kUTF8);
}

} // namespace objc
