// The root class, and Ref: an owning reference to a device object. Ref retains what it holds
// and releases it when it goes; an empty Ref reads as nil, and a message to nil answers 0.
#pragma once

#include "runtime.h"

#include <concepts>
#include <cstddef>
#include <string_view>
#include <utility>

class NSString;

class NSObject {
public:
  NSObject() = default;
  explicit NSObject(id object) : object_(object) {}

  id object() const { return object_; }

  // A lenient reading: nil and objects without it give 0.
  float floatValue() const;

  id retain() const;
  void release() const;

  // A new NSString of UTF-8 text, owned by the caller.
  static id newString(std::string_view text);

protected:
  id object_ = nullptr;
};

template <class T> class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const Ref& other) : value_(other.value_.retain()) {}
  Ref(Ref&& other) noexcept : value_(std::exchange(other.value_, T())) {}
  template <class U>
  requires std::derived_from<U, T> Ref(const Ref<U>& other) : value_(other->retain()) {}
  // Text stands for an NSString value, as @"..." does.
  template <class S>
  requires(std::same_as<T, NSObject> || std::same_as<T, NSString>) &&
      std::convertible_to<const S&, std::string_view> Ref(const S& text)
      : value_(NSObject::newString(std::string_view(text))) {}
  ~Ref() { value_.release(); }

  Ref& operator=(Ref other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }

  // Takes its own reference to an object it does not own (an autoreleased result).
  static Ref retained(id object) {
    Ref r = adopted(object);
    r.value_.retain();
    return r;
  }
  // Takes over the caller's reference (of an object from alloc/init).
  static Ref adopted(id object) {
    Ref r;
    r.value_ = T(object);
    return r;
  }

  const T* operator->() const noexcept { return &value_; }
  const T& operator*() const noexcept { return value_; }
  id get() const { return value_.object(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const Ref& r, std::nullptr_t) { return r.get() == nullptr; }

private:
  T value_;
};

// The object in obj's instance variable of that name, or nothing when its class has no such
// object variable.
template <class T> Ref<T> objectInstanceVariable(id obj, const char* name) {
  Ivar ivar = class_getInstanceVariable(object_getClass(obj), name);
  const char* type = ivar == nullptr ? nullptr : ivar_getTypeEncoding(ivar);
  if (type == nullptr || type[0] != '@') {
    return nullptr;
  }
  return Ref<T>::retained(object_getIvar(obj, ivar));
}
