// The device's Objective-C runtime as the extension calls it: its C entry points, and messages
// sent through objc_msgSend cast to the exact function type of each call.
#pragma once

#include <cstddef>
#include <type_traits>

struct objc_class;
struct objc_object;
struct objc_selector;
struct objc_ivar;

using Class = objc_class*;
using id = objc_object*;
using SEL = objc_selector*;
using Ivar = objc_ivar*;
using IMP = void (*)();

// The scalar types whose width follows the architecture.
#if defined(__arm64__)
using BOOL = bool;
#else
using BOOL = signed char;
#endif
using NSInteger = long;
using NSUInteger = unsigned long;

extern "C" {
// An id, as the device declares it; the classes are cast to Class.
id objc_getClass(const char* name);
Class object_getClass(id object);
Ivar class_getInstanceVariable(Class cls, const char* name);
const char* ivar_getTypeEncoding(Ivar ivar);
id object_getIvar(id object, Ivar ivar);
SEL sel_registerName(const char* name);
// Never called as declared: every call casts it to the function type of its message.
void objc_msgSend();
#if !defined(__arm64__)
void objc_msgSend_stret();
#endif
}

namespace objc {

template <class R, class... A> R send(id receiver, SEL selector, A... args) {
#if !defined(__arm64__)
  // On armv7 a returned struct wider than a word comes back through memory the caller passes,
  // which objc_msgSend_stret expects; arm64 has no such entry point.
  if constexpr (std::is_class_v<R>) {
    if constexpr (sizeof(R) > 4) {
      // A message to nil leaves the result as it was: zero.
      R result{};
      reinterpret_cast<void (*)(R*, id, SEL, A...)> (&objc_msgSend_stret)(&result, receiver,
                                                                          selector, args...);
      return result;
    }
  }
#endif
  return reinterpret_cast<R (*)(id, SEL, A...)>(&objc_msgSend)(receiver, selector, args...);
}

// A class method: the class is the receiver.
template <class R, class... A> R send(Class receiver, SEL selector, A... args) {
  return send<R>(reinterpret_cast<id>(receiver), selector, args...);
}

} // namespace objc
