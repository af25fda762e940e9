// A 32-bit ARM or AArch64 CPU (Unicorn) with its memory, and host functions that guest code
// calls like any other: each has an address whose code traps into the host and returns.
#pragma once

#include "MachOImage.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct uc_struct;

class GuestCpu {
public:
  explicit GuestCpu(GuestArch arch);
  ~GuestCpu();
  GuestCpu(const GuestCpu&) = delete;
  GuestCpu& operator=(const GuestCpu&) = delete;

  GuestArch arch() const { return arch_; }
  unsigned pointerSize() const { return arch_ == GuestArch::Arm64 ? 8 : 4; }

  // Maps zeroed, readable, writable and executable memory; address and size page-aligned.
  void map(std::uint64_t address, std::uint64_t size);
  // False when a byte is not mapped.
  bool write(std::uint64_t address, const void* bytes, std::size_t size);
  bool read(std::uint64_t address, void* bytes, std::size_t size) const;
  std::uint64_t readPointer(std::uint64_t address) const;
  void writePointer(std::uint64_t address, std::uint64_t value);
  // A NUL-terminated string of at most maxSize bytes; false when unmapped or unterminated.
  bool readCString(std::uint64_t address, std::size_t maxSize, std::string* text) const;

  // Integer registers: x0-x30 or r0-r15. Floating-point: d0-d31 as raw bits (AArch64 only).
  std::uint64_t reg(int n) const;
  void setReg(int n, std::uint64_t value);
  std::uint64_t fpReg(int n) const;
  void setFpReg(int n, std::uint64_t bits);
  std::uint64_t sp() const;
  void setSp(std::uint64_t value);
  std::uint64_t returnAddress() const;
  // Continues at address when the current host function returns (a tail call), with the
  // Thumb state of its low bit on ARM.
  void jump(std::uint64_t address);

  // A host function at a fresh address in the guest; the handler reads arguments and sets the
  // results from the registers. Name is for the trace and errors.
  std::uint64_t addHostFunction(std::string name, std::function<void()> handler);
  // Calls guest code at address with integer arguments (at most eight; armv7 passes those
  // after the fourth on the stack), until it returns; false with a one-line reason when it
  // faults, runs too long or a host function stopped it. result, when given, gets r0 or x0. From a
  // host function it runs nested, below the caller's stack, and leaves the caller's registers as
  // they were.
  bool call(std::uint64_t address, std::span<const std::uint64_t> arguments, std::string* error,
            std::uint64_t* result = nullptr);
  // Starts code as the kernel starts a process: sp at stackWords (pointer-sized each: argc,
  // argv..., 0, envp..., 0), nothing in the argument registers; otherwise as call().
  bool start(std::uint64_t address, std::span<const std::uint64_t> stackWords, std::string* error);
  // From a host function: ends the current call with this error.
  void fail(std::string error);
  // From a host function of an outermost call: ends that call as though it returned, and keeps
  // the frames it stands in; later calls run below them (as a run loop runs under
  // UIApplicationMain, which never returns).
  void finish();

private:
  static void onInterrupt(uc_struct* uc, std::uint32_t number, void* self);
  void handleTrap();
  bool run(std::uint64_t address, std::span<const std::uint64_t> arguments,
           std::span<const std::uint64_t> stackWords, std::string* error, std::uint64_t* result);

  GuestArch arch_;
  uc_struct* uc_ = nullptr;
  struct HostFunction {
    std::string name;
    std::function<void()> handler;
  };
  std::vector<HostFunction> functions_;
  std::uint64_t returnStub_ = 0;
  std::uint64_t stackTop_ = 0;
  std::string failure_;
  int depth_ = 0;
  bool finished_ = false;
};
