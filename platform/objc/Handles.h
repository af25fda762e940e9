// The references by which code holds objects, and the two ways to get one. Here they are the
// standard library's; the device gives the same names over retain/release, the runtime's weak
// references, alloc/init and isKindOfClass:, so code written with them builds for both.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

// An owning reference to a mutable object.
template <class T> using Strong = std::shared_ptr<T>;

// A reference that reads as nothing once the object is gone; lock() gives a Strong.
template <class T> using Weak = std::weak_ptr<T>;

// A new object, made by the initialiser the arguments name.
template <class T, class... Args> Strong<T> makeObject(Args&&... args) {
  return std::make_shared<T>(std::forward<Args>(args)...);
}

// The object as a T, or nothing when it is of another class.
template <class T, class U> Strong<T> objectCast(const std::shared_ptr<U>& object) {
  return std::dynamic_pointer_cast<T>(object);
}
// From a plain pointer, without a count change; a const pointer gives a const one.
template <class T, class U> auto* objectCast(U* object) {
  return dynamic_cast<std::conditional_t<std::is_const_v<U>, const T, T>*>(object);
}
