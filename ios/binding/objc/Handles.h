// The references by which code holds objects, and the two ways to get one, under the names the
// host gives them: retain/release, the runtime's weak references, alloc/init and isKindOfClass:.
#pragma once

#include "NSObject.h"

#include <concepts>
#include <utility>

// An owning reference to a mutable object: the same retain/release as a value's.
template <class T> using Strong = Ref<T>;

// A reference that reads as nothing once the object is gone; lock() gives a Strong. The runtime
// knows the slot by its address, so every copy registers a slot of its own (objc_storeWeak on
// a nil slot is objc_initWeak).
template <class T> class Weak {
public:
  Weak() = default;
  template <class U>
  requires std::derived_from<U, T> Weak(const Strong<U>& object) { *this = object; }
  Weak(const Weak& other) { *this = other.lock(); }
  ~Weak() { objc_destroyWeak(&slot_); }

  Weak& operator=(const Weak& other) {
    if (this != &other) {
      *this = other.lock();
    }
    return *this;
  }
  template <class U>
  requires std::derived_from<U, T> Weak& operator=(const Strong<U>& object) {
    objc_storeWeak(&slot_, object.get());
    return *this;
  }
  void reset() { objc_storeWeak(&slot_, nullptr); }

  Strong<T> lock() const { return Strong<T>::adopted(objc_loadWeakRetained(&slot_)); }
  bool expired() const { return lock() == nullptr; }

private:
  mutable id slot_ = nullptr;
};

// A new object, made by the initialiser the arguments name: T::create(args...) of a binding
// class; alloc/init of a class the app makes at run time (its C++ object is made with it).
template <class T, class... Args> Strong<T> makeObject(Args&&... args) {
  if constexpr (objc::AppClassType<T>) {
    static_assert(sizeof...(Args) == 0, "an app class is made by alloc/init");
    return objc::AppClass<T>::make();
  } else {
    return T::create(std::forward<Args>(args)...);
  }
}

// The object as a T, or nothing when it is not of T's class or a subclass of it.
template <class T> Strong<T> objectCast(id object) {
  static SEL isKindOfClass = sel_registerName("isKindOfClass:");
  if (!objc::send<BOOL>(object, isKindOfClass, T::class_())) {
    return nullptr;
  }
  return Strong<T>::retained(object);
}
template <class T, class U> Strong<T> objectCast(const Ref<U>& object) {
  return objectCast<T>(object.get());
}
// A wrapper that lives for a call (a protocol method's parameter).
template <class T, class U>
requires(!std::same_as<U, objc_object>) Strong<T> objectCast(const U* object) {
  return objectCast<T>(object != nullptr ? static_cast<const NSObject*>(object)->object()
                                         : nullptr);
}

// The host's name for the cast of a value.
template <class T, class U> Ref<T> ref_cast(const Ref<U>& value) {
  return objectCast<T>(value);
}
