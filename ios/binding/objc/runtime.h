// The device's Objective-C runtime as the extension calls it: its C entry points, and messages
// sent through objc_msgSend cast to the exact function type of each call.
#pragma once

#include <cstddef>
#include <cstdint>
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
std::ptrdiff_t ivar_getOffset(Ivar ivar);

// Classes made at run time (the app's own).
Class objc_allocateClassPair(Class superclass, const char* name, std::size_t extraBytes);
BOOL class_addIvar(Class cls, const char* name, std::size_t size, std::uint8_t alignment,
                   const char* types);
BOOL class_addMethod(Class cls, SEL name, IMP imp, const char* types);
void objc_registerClassPair(Class cls);

// Weak references (iOS 5 and later): a slot that reads as nil once its object is deallocated.
id objc_storeWeak(id* location, id object);
id objc_loadWeakRetained(id* location);
void objc_destroyWeak(id* location);
// Never called as declared: every call casts it to the function type of its message.
void objc_msgSend();
void objc_msgSendSuper();
#if !defined(__arm64__)
void objc_msgSend_stret();
#endif
}

// The receiver and the class above the one whose method sends, for objc_msgSendSuper.
struct objc_super {
  id receiver;
  Class superClass;
};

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

// The implementation of the class above: superclass is the superclass of the class whose
// method sends (not of the receiver's class).
template <class R, class... A> R sendSuper(id receiver, Class superclass, SEL selector, A... args) {
  objc_super target{receiver, superclass};
  return reinterpret_cast<R (*)(objc_super*, SEL, A...)>(&objc_msgSendSuper)(&target, selector,
                                                                             args...);
}

} // namespace objc
