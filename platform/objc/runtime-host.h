// What the host's runtime has beyond the device's: its C++ classes register themselves as
// they load, instance variables are recorded at the offsets the compiler gave them, and a
// message is sent through a typed template instead of a cast objc_msgSend.
#pragma once

#include "runtime.h"

extern "C" {
// Registering a name again gives the class already registered.
Class objc_registerClass(const char* name, Class superclass);
// Records an instance variable at a byte offset from the object's NSObject address; false when
// the class already has one of that name (its own) or an argument is missing.
bool class_addIvar(Class cls, const char* name, std::ptrdiff_t offset, const char* types);
// The implementation cls itself defines, or nullptr (what a hook replaces in place).
IMP class_getOwnMethodImplementation(Class cls, SEL name);
}

// Sends a message through the runtime: looks the implementation up in the receiver's class
// (cached) and calls it. A message to nil does nothing and answers zero.
template <class R = void, class... A> R objc_msgSend(id self, SEL op, A... args) {
  if (self == nullptr) {
    return R();
  }
  IMP imp = class_getMethodImplementation(object_getClass(self), op);
  if (imp == nullptr) {
    return R();
  }
  return reinterpret_cast<R (*)(id, SEL, A...)>(imp)(self, op, args...);
}
