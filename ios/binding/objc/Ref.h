// Ref: an owning reference to a device object. It retains what it holds and releases it when
// it goes; an empty Ref reads as nil, and a message to nil answers 0. It holds the object's id
// only, so a Ref to a class that is only declared is fine: `->` gives a wrapper of the object
// for the length of the expression, or, for a class the app makes at run time, its C++ object.
#pragma once

#include "runtime.h"

#include <concepts>
#include <cstddef>
#include <string_view>
#include <utility>

class NSObject;
class NSString;

namespace objc {

id retain(id object);
void release(id object);
id autorelease(id object);
// A new NSString of UTF-8 text, owned by the caller.
id newString(std::string_view text);

// A C++ class of the app's own, made a runtime class when the app starts (AppClass.h).
template <class T>
concept AppClassType = requires {
  typename T::VantrelAppClass;
}
&&std::same_as<typename T::VantrelAppClass, T>;
template <class T> class AppClass;

// What `->` gives for a binding class: a wrapper that lives until the end of the expression.
template <class T> class Wrapper {
public:
  explicit Wrapper(id object) : value_(object) {}
  T* operator->() noexcept { return &value_; }

private:
  T value_;
};

} // namespace objc

template <class T> class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const Ref& other) : object_(objc::retain(other.object_)) {}
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
  requires std::derived_from<U, T> Ref(const Ref<U>& other) : object_(objc::retain(other.get())) {}
  // Text stands for an NSString value, as @"..." does.
  template <class S>
  requires(std::same_as<T, NSObject> || std::same_as<T, NSString>) &&
      std::convertible_to<const S&, std::string_view> Ref(const S& text)
      : object_(objc::newString(std::string_view(text))) {}
  ~Ref() { objc::release(object_); }

  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  void reset() { *this = nullptr; }

  // Takes its own reference to an object it does not own (an autoreleased result).
  static Ref retained(id object) { return adopted(objc::retain(object)); }
  // Takes over the caller's reference (of an object from alloc/init).
  static Ref adopted(id object) {
    Ref r;
    r.object_ = object;
    return r;
  }

  auto operator->() const {
    if constexpr (objc::AppClassType<T>) {
      return objc::AppClass<T>::of(object_);
    } else {
      return objc::Wrapper<T>(object_);
    }
  }
  decltype(auto) operator*() const {
    if constexpr (objc::AppClassType<T>) {
      return *objc::AppClass<T>::of(object_);
    } else {
      return T(object_);
    }
  }
  id get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  friend bool operator==(const Ref& r, std::nullptr_t) { return r.object_ == nullptr; }

private:
  id object_ = nullptr;
};

// The same object, whatever the references' classes.
template <class A, class B> bool operator==(const Ref<A>& a, const Ref<B>& b) {
  return a.get() == b.get();
}
