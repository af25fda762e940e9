// The object runtime's public entry points, declared as the device's runtime declares them.
// What only the host needs (registering its C++ classes, its typed message send) is in
// runtime-host.h.
#pragma once

#include <cstddef>

class NSObject;

struct objc_class;
struct objc_selector;
struct objc_ivar;

using Class = objc_class*;
using SEL = objc_selector*;
using Ivar = objc_ivar*;
using id = NSObject*;
using IMP = void (*)();

extern "C" {
// An id, as on the device; a host class is not an object, so cast the result to Class and
// never send it a message.
id objc_getClass(const char* name);
Class object_getClass(id obj);
const char* class_getName(Class cls);
Class class_getSuperclass(Class cls);
Ivar class_getInstanceVariable(Class cls, const char* name);
std::ptrdiff_t ivar_getOffset(Ivar v);
const char* ivar_getName(Ivar v);
const char* ivar_getTypeEncoding(Ivar v);
SEL sel_registerName(const char* str);
const char* sel_getName(SEL sel);
// The implementation a message to an instance of cls runs, inherited ones included.
IMP class_getMethodImplementation(Class cls, SEL name);
// Sets cls's own method; returns the implementation it had itself (nullptr when it only
// inherited one or had none). Invalidates every cached lookup.
IMP class_replaceMethod(Class cls, SEL name, IMP imp, const char* types);
// Adds a method to cls itself unless it already defines one (an inherited one is overridden);
// false when it defines one or an argument is missing. Invalidates every cached lookup.
bool class_addMethod(Class cls, SEL name, IMP imp, const char* types);
bool class_respondsToSelector(Class cls, SEL sel);
}
