// The object runtime's public entry points, named as on the device.
#pragma once

#include <cstddef>

class NSObject;

struct objc_class;
struct objc_selector;
struct objc_ivar;

using Class = objc_class*;
using SEL = const objc_selector*;
using Ivar = const objc_ivar*;
using id = NSObject*;
using IMP = void (*)();

extern "C" {
Class objc_getClass(const char* name);
Class object_getClass(const NSObject* obj);
const char* class_getName(Class cls);
Class class_getSuperclass(Class cls);
Ivar class_getInstanceVariable(Class cls, const char* name);
std::ptrdiff_t ivar_getOffset(Ivar ivar);
const char* ivar_getName(Ivar ivar);
const char* ivar_getTypeEncoding(Ivar ivar);
SEL sel_registerName(const char* name);
const char* sel_getName(SEL sel);
// The implementation a message to an instance of cls runs, inherited ones included.
IMP class_getMethodImplementation(Class cls, SEL name);
// The implementation cls itself defines, or nullptr.
IMP class_getOwnMethodImplementation(Class cls, SEL name);
// Sets cls's own method; returns the implementation it had itself (nullptr when it only
// inherited one or had none). Invalidates every cached lookup.
IMP class_replaceMethod(Class cls, SEL name, IMP imp, const char* types);
// Adds a method to cls itself unless it already defines one (an inherited one is overridden);
// false when it defines one or an argument is missing. Invalidates every cached lookup.
bool class_addMethod(Class cls, SEL name, IMP imp, const char* types);
bool class_respondsToSelector(Class cls, SEL name);

// Registration, used by the host platform's classes as they load. Registering a name again
// gives the class already registered.
Class objc_registerClass(const char* name, Class superclass);
// Records an instance variable at a byte offset from the object's NSObject address; false when
// the class already has one of that name (its own) or an argument is missing.
bool class_addIvar(Class cls, const char* name, std::ptrdiff_t offset, const char* types);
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
