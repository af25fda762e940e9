// An immutable UTF-8 string.
#pragma once

#include "objc/NSObject.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

class NSString : public NSObject {
  OBJC_CLASS_INTERFACE(NSString)

public:
  explicit NSString(std::string text) : text_(std::move(text)) {}

  static Ref<NSString> stringWithUTF8String(std::string_view text);
  // The string of a constant text, made once, as the device's @"..." constants are.
  template <const char* const& Text> static const Ref<NSString>& constant() {
    static const Ref<NSString> string = NSStringFromUTF8(Text);
    return string;
  }

  // "%@" takes any object (nil gives "(null)"); the C conversions take numbers and C strings.
  // An object argument is borrowed: the caller holds it for the call. Its reference, when it
  // came as a Ref<NSObject>, lets "%@" of a string give that same string.
  struct ObjectArgument {
    const NSObject* object;
    const Ref<NSObject>* reference;
  };
  using FormatArgument =
      std::variant<ObjectArgument, long long, unsigned long long, double, std::string>;
  template <class... A>
  static Ref<NSString> stringWithFormat(std::string_view format, const A&... args) {
    const std::array<FormatArgument, sizeof...(A)> arguments{formatArgument(args)...};
    return stringWithFormatArguments(format, arguments);
  }
  static Ref<NSString> stringWithFormatArguments(std::string_view format,
                                                 std::span<const FormatArgument> args);

  const std::string& string() const { return text_; }
  const char* UTF8String() const { return text_.c_str(); }
  std::size_t length() const { return text_.size(); }
  bool isEqualToString(const Ref<NSString>& other) const;

  std::string descriptionText() const override { return text_; }
  bool isEqual(const NSObject* other) const override;
  float floatValue() const override;
  double doubleValue() const override;
  int intValue() const override;
  long long longLongValue() const override;
  bool boolValue() const override;

  static const NSString& nil();

private:
  template <class A> static FormatArgument formatArgument(const A& a) {
    if constexpr (std::is_same_v<A, bool>) {
      return static_cast<long long>(a);
    } else if constexpr (std::is_integral_v<A> && std::is_signed_v<A>) {
      return static_cast<long long>(a);
    } else if constexpr (std::is_integral_v<A>) {
      return static_cast<unsigned long long>(a);
    } else if constexpr (std::is_floating_point_v<A>) {
      return static_cast<double>(a);
    } else if constexpr (std::is_convertible_v<const A&, std::string_view>) {
      return std::string(std::string_view(a));
    } else if constexpr (std::is_null_pointer_v<A>) {
      return ObjectArgument{nullptr, nullptr};
    } else if constexpr (std::is_same_v<A, Ref<NSObject>>) {
      return ObjectArgument{a.get(), &a};
    } else {
      return ObjectArgument{a.get(), nullptr};
    }
  }

  std::string text_;
};

// "YES"_ns reads as @"YES".
inline Ref<NSString> operator""_ns(const char* text, std::size_t size) {
  return NSStringFromUTF8(std::string_view(text, size));
}
