// The app's own classes on the device. A C++ class declared with OBJC_CLASS_INTERFACE becomes a
// runtime class when the app starts: a subclass of its C++ base's device class, with an
// instance variable that holds its C++ object (made at alloc/init or at its first message,
// deleted in dealloc) and a method for each message the platform sends it (ProtocolMethods.h)
// or the app registers (OBJC_METHOD). The C++ object's NSObject is the runtime object, so what
// it sends to itself (view, setView:, ...) the device's class answers.
#pragma once

#include "MethodTrampoline.h"
#include "NSObject.h"
#include "ProtocolMethods.h"

#include <cstddef>
#include <utility>

namespace objc {

template <class T> class AppClass {
public:
  // Makes and registers the runtime class; nil when the runtime has a class of that name.
  static Class registerClass(const char* name, Class superclass) {
    Class cls = objc_allocateClassPair(superclass, name, 0);
    if (cls == nullptr) {
      return nullptr;
    }
    superclass_ = superclass;
    constexpr std::uint8_t kPointerAlignment = sizeof(void*) == 8 ? 3 : 2;
    class_addIvar(cls, kObjectIvar, sizeof(void*), kPointerAlignment, "^v");
    class_addMethod(cls, sel_registerName("dealloc"), reinterpret_cast<IMP>(&dealloc), "v@:");
    addProtocolMethods<T>(cls);
    objc_registerClassPair(cls);
    return cls;
  }

  // Member answers selector in cls (T's class, which may still be in the making).
  template <auto Member> static bool addMethod(Class cls, const char* selector) {
    using Method = MethodTrampoline<T, Member>;
    return class_addMethod(cls, sel_registerName(selector), Method::imp(), Method::kTypes);
  }

  // The C++ object of a runtime object of the class, made at its first use; nil gives nullptr.
  static T* of(id self) {
    if (self == nullptr) {
      return nullptr;
    }
    void*& slot = slotOf(self);
    if (slot == nullptr) {
      T* object = new T();
      static_cast<NSObject*>(object)->object_ = self;
      slot = object;
    }
    return static_cast<T*>(slot);
  }

  // alloc/init, with the C++ object.
  static Ref<T> make() {
    static SEL alloc = sel_registerName("alloc");
    static SEL init = sel_registerName("init");
    auto object = Ref<T>::adopted(send<id>(send<id>(T::class_(), alloc), init));
    of(object.get());
    return object;
  }

private:
  static constexpr char kObjectIvar[] = "_vantrelObject";

  static void*& slotOf(id self) {
    static const std::ptrdiff_t offset =
        ivar_getOffset(class_getInstanceVariable(T::class_(), kObjectIvar));
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(self) + offset);
  }

  static void dealloc(id self, SEL cmd) {
    delete static_cast<T*>(std::exchange(slotOf(self), nullptr));
    sendSuper<void>(self, superclass_, cmd);
  }

  static inline Class superclass_ = nullptr;
};

} // namespace objc

// Declares an app class made at run time; its source file makes it with
// OBJC_CLASS_IMPLEMENTATION(Name, Super), Super its direct C++ base (a binding class).
#define OBJC_CLASS_INTERFACE(Name)                                                                 \
public:                                                                                            \
  using VantrelAppClass = Name;                                                                    \
  static Class class_();

#define OBJC_CLASS_IMPLEMENTATION(Name, Super)                                                     \
  Class Name::class_() {                                                                           \
    static Class cls = objc::AppClass<Name>::registerClass(#Name, Super::class_());                \
    return cls;                                                                                    \
  }                                                                                                \
  [[maybe_unused]] static const Class kRegistered##Name = Name::class_();

// Name::member answers selector (a target-action: no argument, or one id sender).
#define OBJC_METHOD(Name, selector, member)                                                        \
  [[maybe_unused]] static const bool kMethod##Name##_##member =                                    \
      objc::AppClass<Name>::addMethod<&Name::member>(Name::class_(), selector);

// The device's UIApplicationMain makes the application and its delegate by class name, which
// the runtime class answers: nothing to register.
#define OBJC_APPLICATION_FACTORY(Name)                                                             \
  static_assert(objc::AppClassType<Name>, #Name " is made at run time");
