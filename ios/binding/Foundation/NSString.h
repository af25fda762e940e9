// The device's NSString.
#pragma once

#include "objc/NSObject.h"

#include <string>
#include <string_view>
#include <type_traits>

extern "C" const int __CFConstantStringClassReference[];

class NSString : public NSObject {
  // A constant CFString: class, flags (UTF-8 bytes without a NUL count), bytes, length.
  struct ConstantString {
    const int* isa;
    int flags;
    const char* bytes;
    long length;
  };
  static constexpr int kConstantStringFlags = 0x7c8;

public:
  using NSObject::NSObject;

  // Nothing when text is not UTF-8.
  static Ref<NSString> stringWithUTF8String(std::string_view text);

  // The constant string of a text, laid out as the compiler lays out @"...": in
  // __DATA,__cfstring, of CoreFoundation's constant-string class, with the text's bytes.
  template <const char* const& Text> static const Ref<NSString>& constant() {
    __attribute__((section("__DATA,__cfstring"))) static constinit ConstantString literal{
        __CFConstantStringClassReference, kConstantStringFlags, Text,
        static_cast<long>(std::char_traits<char>::length(Text))};
    static const Ref<NSString> string = Ref<NSString>::retained(reinterpret_cast<id>(&literal));
    return string;
  }

  // "%@" takes an object (nil gives "(null)"); the C conversions take numbers and C strings.
  template <class... A>
  static Ref<NSString> stringWithFormat(const Ref<NSString>& format, const A&... args) {
    static SEL selector = sel_registerName("stringWithFormat:");
    // The format's own arguments are variadic: on arm64 they go on the stack, so the cast names
    // the variadic part as such.
    using Function = id (*)(Class, SEL, id, ...);
    return Ref<NSString>::retained(reinterpret_cast<Function>(&objc_msgSend)(
        NSString::class_(), selector, format.get(), formatArgument(args)...));
  }

  // The UTF-8 bytes, a NUL among them kept (nil gives "").
  std::string string() const;
  bool isEqualToString(const Ref<NSString>& other) const;

  static Class class_();

private:
  template <class A> static auto formatArgument(const A& a) {
    if constexpr (std::is_arithmetic_v<A>) {
      return a;
    } else if constexpr (std::is_convertible_v<const A&, const char*>) {
      return static_cast<const char*>(a);
    } else if constexpr (std::is_null_pointer_v<A>) {
      return static_cast<id>(nullptr);
    } else {
      return a.get();
    }
  }
};
