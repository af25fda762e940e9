// An owning reference to an immutable value object that reads as nothing when empty:
// messaging it reaches the class's nil stand-in, which answers nothing, 0, 0.0 or NO.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

class NSObject;
class NSString;
std::shared_ptr<NSString> NSStringFromUTF8(std::string_view text);

template <class T> class Ref : public std::shared_ptr<const T> {
public:
  using Base = std::shared_ptr<const T>;
  Ref() = default;
  Ref(std::nullptr_t) {}
  template <class U>
  requires std::convertible_to<const U*, const T*> Ref(std::shared_ptr<U> p) : Base(std::move(p)) {}
  template <class U>
  requires std::convertible_to<const U*, const T*> Ref(const Ref<U>& p) : Base(p) {}
  // Moving hands the count over: no atomic count change.
  template <class U>
  requires std::convertible_to<const U*, const T*> Ref(Ref<U>&& p) : Base(std::move(p)) {}
  // String literals and std::strings stand for NSString values, as @"..." does.
  template <class S>
  requires(std::is_same_v<T, NSString> || std::is_same_v<T, NSObject>) &&
      std::convertible_to<const S&, std::string_view> Ref(const S& text)
      : Base(NSStringFromUTF8(std::string_view(text))) {}

  const T* operator->() const noexcept {
    const T* p = this->get();
    return p != nullptr ? p : &T::nil();
  }
  const T& operator*() const noexcept { return *operator->(); }
};

// The value as a U, or nothing when it is of another class.
template <class U, class T> Ref<U> ref_cast(const Ref<T>& r) {
  return Ref<U>(
      std::dynamic_pointer_cast<const U>(static_cast<const std::shared_ptr<const T>&>(r)));
}
// A moved reference is handed over, without a count change.
template <class U, class T> Ref<U> ref_cast(Ref<T>&& r) {
  return Ref<U>(std::dynamic_pointer_cast<const U>(static_cast<std::shared_ptr<const T>&&>(r)));
}
