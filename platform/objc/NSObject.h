// The root of the object hierarchy. Every object knows its runtime class.
#pragma once

#include "Handles.h"
#include "Ref.h"
#include "runtime-host.h"

#include <memory>
#include <string>

class NSString;

class NSObject : public std::enable_shared_from_this<NSObject> {
public:
  NSObject() = default;
  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;
  virtual ~NSObject() = default;

  static Class class_();
  virtual Class runtimeClass() const { return class_(); }

  // The text that "%@" gives.
  virtual std::string descriptionText() const;
  Ref<NSString> description() const;
  virtual bool isEqual(const NSObject* other) const { return other == this; }

  // Lenient readings: an object that has no such reading gives 0 or NO.
  virtual float floatValue() const { return 0.0f; }
  virtual double doubleValue() const { return floatValue(); }
  virtual int intValue() const { return 0; }
  virtual long long longLongValue() const { return intValue(); }
  virtual bool boolValue() const { return false; }

  bool respondsToSelector(SEL sel) const;

  // The shared stand-in that a message to nil reaches.
  static const NSObject& nil();
};

// The object in obj's instance variable of that name, or nothing when its class has no such
// object variable. Here an object variable holds a Strong.
template <class T> Strong<T> objectInstanceVariable(id obj, const char* name) {
  Ivar ivar = class_getInstanceVariable(object_getClass(obj), name);
  const char* type = ivar == nullptr ? nullptr : ivar_getTypeEncoding(ivar);
  if (type == nullptr || type[0] != '@') {
    return nullptr;
  }
  return *reinterpret_cast<Strong<T>*>(reinterpret_cast<char*>(obj) + ivar_getOffset(ivar));
}

// Declares the runtime class of a host class; its source file registers it with
// OBJC_CLASS_IMPLEMENTATION(Name, Super). What must match: Name is the C++ class itself (its
// runtime name, which objc_getClass, the dump and hooks use), and Super is its direct C++ base,
// so the runtime's superclass chain (inherited methods, hooks of inherited methods) is the
// C++ one. Each class is registered once, in one source file.
#define OBJC_CLASS_INTERFACE(Name)                                                                 \
public:                                                                                            \
  static Class class_();                                                                           \
  Class runtimeClass() const override {                                                            \
    return class_();                                                                               \
  }

#define OBJC_CLASS_IMPLEMENTATION(Name, Super)                                                     \
  Class Name::class_() {                                                                           \
    static Class cls = objc_registerClass(#Name, Super::class_());                                 \
    return cls;                                                                                    \
  }                                                                                                \
  [[maybe_unused]] static const Class kRegistered##Name = Name::class_();

// Adapts a member function to a runtime implementation: (self, _cmd, args...).
template <auto Member> struct ObjcMethod;
template <class C, class R, class... A, R (C::*Member)(A...)> struct ObjcMethod<Member> {
  static R call(id self, SEL, A... args) { return (static_cast<C*>(self)->*Member)(args...); }
  static IMP imp() { return reinterpret_cast<IMP>(&call); }
};

// Registers Name::member as the implementation of selector in Name's runtime class, so that
// target-action and objc_msgSend reach it. The selector's arguments must be the member's: one
// ':' per argument (an action: none, or one id sender).
#define OBJC_METHOD(Name, selector, member)                                                        \
  [[maybe_unused]] static const IMP kMethod##Name##_##member = class_replaceMethod(                \
      Name::class_(), sel_registerName(selector), ObjcMethod<&Name::member>::imp(), "");
