/*
 * Walks a guest call's arguments in declaration order, with one cursor for integer registers, one
 * for floating-point registers and one for the stack. Every getter advances a cursor, so a handler
 * must take each argument once, in order, named ones before variadic ones. The stack cursor starts
 * from sp as it stands at construction, so build the object before anything moves sp. The return
 * methods write result registers, or memory for an armv7 struct.
 */
#include "GuestCall.h"

#include "GuestCpu.h"

#include <bit>
#include <stdexcept>

GuestCall::GuestCall(GuestCpu& cpu, bool structReturn)
    : cpu_(cpu), arm64_(cpu.arch() == GuestArch::Arm64), stack_(cpu.sp()) {
  if (structReturn) {
    if (arm64_) {
      throw std::logic_error("arm64 has no _stret calls");
    }
    // r0 is the hidden result address, kept because returnRect needs it after the arguments are
    // read; the first real argument is then in r1.
    resultAddress_ = cpu.reg(0);
    nextInt_ = 1;
  }
}

std::uint32_t GuestCall::word() {
  if (nextInt_ < 4) {
    return static_cast<std::uint32_t>(cpu_.reg(nextInt_++));
  }
  std::uint32_t value = 0;
  cpu_.read(stack_, &value, 4);
  stack_ += 4;
  return value;
}

std::uint64_t GuestCall::stackSlot(unsigned size) {
  // Apple's arm64 packs stack arguments at their own size, so the cursor is rounded up to size, a
  // power of two: from 0x1004 an 8-byte slot is read at 0x1008 and leaves 0x1010.
  stack_ = (stack_ + size - 1) & ~std::uint64_t{size - 1};
  std::uint64_t value = 0;
  cpu_.read(stack_, &value, size);
  stack_ += size;
  return value;
}

std::uint64_t GuestCall::pointer() {
  if (!arm64_) {
    return word();
  }
  return nextInt_ < 8 ? cpu_.reg(nextInt_++) : stackSlot(8);
}

std::int32_t GuestCall::int32() {
  if (!arm64_) {
    return static_cast<std::int32_t>(word());
  }
  return static_cast<std::int32_t>(nextInt_ < 8 ? cpu_.reg(nextInt_++) : stackSlot(4));
}

std::int64_t GuestCall::longInteger() {
  return arm64_ ? static_cast<std::int64_t>(pointer()) : int32();
}

bool GuestCall::boolean() {
  if (!arm64_) {
    return (word() & 0xff) != 0;
  }
  return ((nextInt_ < 8 ? cpu_.reg(nextInt_++) : stackSlot(1)) & 0xff) != 0;
}

float GuestCall::float32() {
  if (!arm64_) {
    return std::bit_cast<float>(word());
  }
  auto bits = static_cast<std::uint32_t>(nextFp_ < 8 ? cpu_.fpReg(nextFp_++) : stackSlot(4));
  return std::bit_cast<float>(bits);
}

double GuestCall::float64() {
  if (!arm64_) {
    // The low word comes first and no even register is required: after three words taken, low is
    // r3 and high the first stack word.
    std::uint64_t low = word();
    std::uint64_t high = word();
    return std::bit_cast<double>(low | high << 32);
  }
  return std::bit_cast<double>(nextFp_ < 8 ? cpu_.fpReg(nextFp_++) : stackSlot(8));
}

double GuestCall::cgFloat() {
  return arm64_ ? float64() : float32();
}

GuestRect GuestCall::rect() {
  GuestRect r;
  // With five d registers taken, 5 + 4 > 8, so all four doubles come from the stack, and so do
  // later floating-point arguments.
  if (arm64_ && nextFp_ + 4 > 8) {
    nextFp_ = 8; // a struct that does not fit goes wholly to the stack
  }
  r.x = cgFloat();
  r.y = cgFloat();
  r.width = cgFloat();
  r.height = cgFloat();
  return r;
}

std::uint64_t GuestCall::variadicPointer() {
  return arm64_ ? stackSlot(8) : word();
}

std::int64_t GuestCall::variadicInteger(unsigned size) {
  if (arm64_) {
    std::uint64_t v = stackSlot(8);
    return size == 8 ? static_cast<std::int64_t>(v) : static_cast<std::int32_t>(v);
  }
  if (size == 8) {
    std::uint64_t low = word();
    std::uint64_t high = word();
    return static_cast<std::int64_t>(low | high << 32);
  }
  return static_cast<std::int32_t>(word());
}

double GuestCall::variadicDouble() {
  if (arm64_) {
    return std::bit_cast<double>(stackSlot(8));
  }
  std::uint64_t low = word();
  std::uint64_t high = word();
  return std::bit_cast<double>(low | high << 32);
}

void GuestCall::returnPointer(std::uint64_t value) {
  cpu_.setReg(0, value);
}

void GuestCall::returnInteger(std::int64_t value) {
  cpu_.setReg(0, static_cast<std::uint64_t>(value));
  // r1 carries the upper half of a 64-bit result; a caller expecting 32 bits ignores it.
  if (!arm64_) {
    cpu_.setReg(1, static_cast<std::uint64_t>(value) >> 32);
  }
}

void GuestCall::returnBool(bool value) {
  cpu_.setReg(0, value ? 1 : 0);
}

void GuestCall::returnFloat(float value) {
  if (arm64_) {
    cpu_.setFpReg(0, std::bit_cast<std::uint32_t>(value));
  } else {
    cpu_.setReg(0, std::bit_cast<std::uint32_t>(value));
  }
}

void GuestCall::returnDouble(double value) {
  auto bits = std::bit_cast<std::uint64_t>(value);
  if (arm64_) {
    cpu_.setFpReg(0, bits);
  } else {
    cpu_.setReg(0, bits & 0xffffffff);
    cpu_.setReg(1, bits >> 32);
  }
}

void GuestCall::returnCGFloat(double value) {
  arm64_ ? returnDouble(value) : returnFloat(static_cast<float>(value));
}

void GuestCall::returnRect(const GuestRect& rect) {
  double parts[4] = {rect.x, rect.y, rect.width, rect.height};
  for (int i = 0; i < 4; ++i) {
    if (arm64_) {
      cpu_.setFpReg(i, std::bit_cast<std::uint64_t>(parts[i]));
    } else {
      float f = static_cast<float>(parts[i]);
      cpu_.write(resultAddress_ + 4 * i, &f, 4);
    }
  }
}
