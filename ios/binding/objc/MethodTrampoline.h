// How a message reaches a member function of an app class: an implementation of the message's
// own signature (self, _cmd, then the arguments as the device passes them) that finds the C++
// object of self and calls the member, with the type encoding of that signature.
#pragma once

#include "Ref.h"

#include <concepts>
#include <type_traits>

class NSObject;

namespace objc {

// The encodings of the scalar types whose width follows the architecture.
#if defined(__arm64__)
inline constexpr char kIntegerType = 'q';
inline constexpr char kBoolType = 'B';
#else
inline constexpr char kIntegerType = 'i';
inline constexpr char kBoolType = 'c';
#endif

// A parameter of a member as the message passes it (Abi) and as the member takes it (get()).
template <class A> struct Argument;
// A parameter taken by const reference is made as a value.
template <class A> using ArgumentOf = Argument<std::remove_cvref_t<A>>;

template <> struct Argument<id> {
  using Abi = id;
  static constexpr char kType = '@';
  id value;
  id get() const { return value; }
};

// Integers of the platform's methods are NSInteger: a section, a row count, a button index,
// an editing style.
template <std::integral I>
requires(!std::same_as<I, bool>) struct Argument<I> {
  using Abi = NSInteger;
  static constexpr char kType = kIntegerType;
  NSInteger value;
  I get() const { return static_cast<I>(value); }
};

template <> struct Argument<bool> {
  using Abi = BOOL;
  static constexpr char kType = kBoolType;
  BOOL value;
  bool get() const { return value != 0; }
};

// A borrowed object: a wrapper that lives for the call; nil gives nullptr.
template <class W>
requires std::derived_from<W, NSObject> &&(!AppClassType<W>)struct Argument<W*> {
  using Abi = id;
  static constexpr char kType = '@';
  id value;
  W wrapper{value};
  W* get() { return value != nullptr ? &wrapper : nullptr; }
};

// An object of an app class: its C++ object.
template <class W>
requires AppClassType<W>
struct Argument<W*> {
  using Abi = id;
  static constexpr char kType = '@';
  id value;
  W* get() const { return AppClass<W>::of(value); }
};

// An owned object: the member gets its own reference.
template <class T> struct Argument<Ref<T>> {
  using Abi = id;
  static constexpr char kType = '@';
  id value;
  Ref<T> get() const { return Ref<T>::retained(value); }
};

// A result as the member gives it and as the message answers it.
template <class R> struct Result;

template <> struct Result<void> {
  using Abi = void;
  static constexpr char kType = 'v';
};

template <std::integral I>
requires(!std::same_as<I, bool>) struct Result<I> {
  using Abi = NSInteger;
  static constexpr char kType = kIntegerType;
  static NSInteger out(I value) { return value; }
};

template <> struct Result<bool> {
  using Abi = BOOL;
  static constexpr char kType = kBoolType;
  static BOOL out(bool value) { return value; }
};

// Answered at +0, as the platform expects of a getter: a reference of its own for the
// autorelease pool outlives the member's.
template <class T> struct Result<Ref<T>> {
  using Abi = id;
  static constexpr char kType = '@';
  static id out(const Ref<T>& value) { return autorelease(retain(value.get())); }
};

// App is the app class whose object receives the message; it has the member itself or
// inherits it from Declarer.
template <class App, auto Member, class Declarer, class R, class... A> struct Trampoline {
  using DeclaringClass = Declarer;
  static typename Result<R>::Abi call(id self, SEL, typename ArgumentOf<A>::Abi... args) {
    App* object = AppClass<App>::of(self);
    // The arguments' wrappers are temporaries of this one expression: they live for the call.
    if constexpr (std::is_void_v<R>) {
      (object->*Member)(ArgumentOf<A>{args}.get()...);
    } else {
      return Result<R>::out((object->*Member)(ArgumentOf<A>{args}.get()...));
    }
  }
  static IMP imp() { return reinterpret_cast<IMP>(&call); }
  // Return type, self, _cmd, then each argument: one character each.
  static constexpr char kTypes[] = {Result<R>::kType, '@', ':', ArgumentOf<A>::kType..., '\0'};
};

template <class App, auto Member, class M = decltype(Member)> struct MethodTrampoline;
template <class App, auto Member, class C, class R, class... A>
struct MethodTrampoline<App, Member, R (C::*)(A...)> : Trampoline<App, Member, C, R, A...> {};
// A const member (a property getter) is sent the same way.
template <class App, auto Member, class C, class R, class... A>
struct MethodTrampoline<App, Member, R (C::*)(A...) const> : Trampoline<App, Member, C, R, A...> {};

} // namespace objc
