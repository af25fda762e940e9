// The arguments and the result of one call from guest code into a host function, read and
// written as the device's calling convention places them. Arguments are taken in order.
//   armv7 (iOS): every argument in 32-bit words, r0-r3 then the stack; a double takes two
//     words at any word; float, BOOL and pointers one; a struct its size in words; a struct
//     result is written where r0 points (the _stret calls), the arguments starting at r1.
//   arm64 (iOS): integers in x0-x7, floating point in d0-d7 (a float in the low half),
//     a struct of four doubles in four d registers; variadic arguments on the stack, one
//     8-byte slot each.
#pragma once

#include "MachOImage.h"

#include <cstdint>

class GuestCpu;

struct GuestRect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const GuestRect&) const = default;
};

class GuestCall {
public:
  explicit GuestCall(GuestCpu& cpu, bool structReturn = false);

  std::uint64_t pointer();
  std::int32_t int32();
  // long, NSInteger.
  std::int64_t longInteger();
  bool boolean();
  float float32();
  double float64();
  // CGFloat: float on armv7, double on arm64.
  double cgFloat();
  GuestRect rect();

  std::uint64_t variadicPointer();
  std::int64_t variadicInteger(unsigned size);
  double variadicDouble();

  void returnPointer(std::uint64_t value);
  void returnInteger(std::int64_t value);
  void returnBool(bool value);
  void returnFloat(float value);
  void returnDouble(double value);
  void returnCGFloat(double value);
  void returnRect(const GuestRect& rect);

private:
  std::uint32_t word();
  std::uint64_t stackSlot(unsigned size);

  GuestCpu& cpu_;
  bool arm64_;
  std::uint64_t resultAddress_ = 0;
  int nextInt_ = 0, nextFp_ = 0;
  std::uint64_t stack_;
};
