/*
 * Provides the C library and C++ runtime functions a guest image imports, as host code working on
 * guest memory. addTo() registers each under its symbol; a body takes its arguments from a
 * GuestCall in order and writes its result back through it. Memory is copied through host buffers
 * by readBytes() and writeBytes(), whose exceptions stop the guest with a reason. Functions that
 * would end or unwind the process fail the call instead.
 */
#include "LibSystemShims.h"

#include "GuestCall.h"
#include "GuestCpu.h"
#include "GuestHeap.h"
#include "HostImports.h"

#include <algorithm>
#include <cstring>
#include <fmt/format.h>
#include <stdexcept>
#include <vector>

namespace {

// The limits are 64 MiB for a block and 1 MiB for a string.
constexpr std::uint64_t kCopyLimit = 1 << 26;
constexpr std::size_t kStringLimit = 1 << 20;
constexpr std::uint32_t kStackGuard = 0x5ca1ab1e;
constexpr std::int64_t kProcessId = 501;

std::vector<std::uint8_t> readBytes(GuestCpu& cpu, std::uint64_t address, std::uint64_t size) {
  // Checked before the buffer is made, so a wild size from the guest does not become a huge host
  // allocation.
  if (size > kCopyLimit) {
    throw std::runtime_error(fmt::format("{} bytes is past the copy limit", size));
  }
  std::vector<std::uint8_t> bytes(size);
  if (!cpu.read(address, bytes.data(), size)) {
    throw std::runtime_error(
        fmt::format("read of {} bytes at 0x{:x} outside memory", size, address));
  }
  return bytes;
}

void writeBytes(GuestCpu& cpu, std::uint64_t address, const std::vector<std::uint8_t>& bytes) {
  if (!cpu.write(address, bytes.data(), bytes.size())) {
    throw std::runtime_error(
        fmt::format("write of {} bytes at 0x{:x} outside memory", bytes.size(), address));
  }
}

std::string cString(GuestCpu& cpu, std::uint64_t address) {
  std::string text;
  if (!cpu.readCString(address, kStringLimit, &text)) {
    throw std::runtime_error(fmt::format("0x{:x} is no C string", address));
  }
  return text;
}

} // namespace

void LibSystemShims::addTo(HostImports& imports, GuestCpu& cpu, GuestHeap& heap) {
  // Wraps a body as an import handler. The handler outlives addTo(), so it holds its own copy of
  // body, while cpu and heap are held by reference and must outlive the imports. A new GuestCall
  // each time starts again at the first argument.
  auto fn = [&imports, &cpu](const std::string& symbol, std::function<void(GuestCall&)> body) {
    imports.addFunction(symbol, [&cpu, body] {
      GuestCall call(cpu);
      body(call);
    });
  };
  auto allocate = [&heap](GuestCall& c) { c.returnPointer(heap.allocate(c.pointer())); };
  // Freeing null does nothing, as in C. The sized delete registered below shares this body, which
  // leaves its second argument unread.
  auto release = [&heap](GuestCall& c) {
    std::uint64_t address = c.pointer();
    if (address != 0 && !heap.release(address)) {
      throw std::runtime_error(fmt::format("free of 0x{:x}, which is no live block", address));
    }
  };
  // size_t is unsigned long on both architectures of the device: operator new is _Znwm.
  fn("_malloc", allocate);
  fn("__Znwm", allocate);
  fn("__Znam", allocate);
  fn("_free", release);
  fn("__ZdlPv", release);
  fn("__ZdaPv", release);
  fn("__ZdlPvm", release);
  fn("_calloc", [&heap](GuestCall& c) {
    std::uint64_t n = c.pointer(), size = c.pointer();
    // Dividing avoids an overflow in n * size: with n 0x10000 and size 0x1000 the quotient is
    // 16384, less than n, so the guest gets null. The heap's blocks come zeroed, so nothing is
    // cleared here.
    if (size != 0 && n > kCopyLimit / size) {
      c.returnPointer(0);
      return;
    }
    c.returnPointer(heap.allocate(n * size));
  });
  fn("_realloc", [&heap, &cpu](GuestCall& c) {
    // Separate declarators are evaluated left to right, which keeps the arguments in order; as
    // arguments of one function call they would have no fixed order.
    std::uint64_t old = c.pointer(), size = c.pointer(), oldSize = 0;
    std::uint64_t fresh = heap.allocate(size);
    if (old != 0) {
      if (!heap.blockSize(old, &oldSize)) {
        throw std::runtime_error(fmt::format("realloc of 0x{:x}, which is no live block", old));
      }
      // The smaller size limits the copy, whether the block grows or shrinks, and the old block is
      // released after its bytes are out.
      writeBytes(cpu, fresh, readBytes(cpu, old, std::min(oldSize, size)));
      heap.release(old);
    }
    c.returnPointer(fresh);
  });
  // The source is read whole before anything is written, so overlapping ranges come out right and
  // memmove can share the body.
  auto copy = [&cpu](GuestCall& c) {
    std::uint64_t to = c.pointer(), from = c.pointer(), size = c.pointer();
    writeBytes(cpu, to, readBytes(cpu, from, size));
    c.returnPointer(to);
  };
  fn("_memcpy", copy);
  fn("_memmove", copy);
  fn("_memset", [&cpu](GuestCall& c) {
    std::uint64_t to = c.pointer();
    // As in C, just the low byte of the int is used: 0x1ff fills with 0xff.
    auto value = static_cast<std::uint8_t>(c.int32());
    std::uint64_t size = c.pointer();
    writeBytes(cpu, to, std::vector<std::uint8_t>(std::min(size, kCopyLimit + 1), value));
    c.returnPointer(to);
  });
  auto zero = [&cpu](GuestCall& c) {
    std::uint64_t to = c.pointer(), size = c.pointer();
    writeBytes(cpu, to, std::vector<std::uint8_t>(std::min(size, kCopyLimit + 1), 0));
  };
  fn("_bzero", zero);
  fn("___bzero", zero);
  fn("_memcmp", [&cpu](GuestCall& c) {
    std::uint64_t a = c.pointer(), b = c.pointer(), size = c.pointer();
    auto x = readBytes(cpu, a, size), y = readBytes(cpu, b, size);
    // Reduced to -1, 0 or 1; C promises no more than the sign.
    c.returnInteger(std::memcmp(x.data(), y.data(), size) < 0 ? -1 : x == y ? 0 : 1);
  });
  fn("_memchr", [&cpu](GuestCall& c) {
    std::uint64_t at = c.pointer();
    auto value = static_cast<std::uint8_t>(c.int32());
    std::uint64_t size = c.pointer();
    auto bytes = readBytes(cpu, at, size);
    auto found = std::find(bytes.begin(), bytes.end(), value);
    // The host offset is turned back into a guest address: a match at index 5 of a block at 0x2000
    // gives 0x2005.
    c.returnPointer(found == bytes.end() ? 0
                                         : at + static_cast<std::uint64_t>(found - bytes.begin()));
  });
  fn("_strlen", [&cpu](GuestCall& c) {
    c.returnInteger(static_cast<std::int64_t>(cString(cpu, c.pointer()).size()));
  });
  fn("_strcmp", [&cpu](GuestCall& c) {
    std::string a = cString(cpu, c.pointer()), b = cString(cpu, c.pointer());
    // std::string compares its characters as unsigned, as strcmp does.
    c.returnInteger(a < b ? -1 : a == b ? 0 : 1);
  });

  // One process, whose id names nothing outside the emulation.
  fn("_getpid", [](GuestCall& c) { c.returnInteger(kProcessId); });

  // Static locals: one thread, so a guard is free when its first byte is zero.
  fn("___cxa_guard_acquire", [&cpu](GuestCall& c) {
    std::uint8_t done = 0;
    cpu.read(c.pointer(), &done, 1);
    // 1 tells the guest to run the initialiser. The release below then sets the byte, so a later
    // acquire gives 0; an abort leaves it clear and the next acquire tries again.
    c.returnInteger(done == 0 ? 1 : 0);
  });
  fn("___cxa_guard_release", [&cpu](GuestCall& c) {
    std::uint8_t done = 1;
    cpu.write(c.pointer(), &done, 1);
  });
  fn("___cxa_guard_abort", [](GuestCall&) {});
  // Destructors of statics run at exit, which the emulation never reaches.
  fn("___cxa_atexit", [](GuestCall& c) { c.returnInteger(0); });

  // armv7's exceptions unwind by setjmp/longjmp: a function with a handler registers its frame
  // on entry and removes it on return. Nothing here unwinds (a throw stops the guest), so the
  // frames need no keeping.
  fn("__Unwind_SjLj_Register", [](GuestCall&) {});
  fn("__Unwind_SjLj_Unregister", [](GuestCall&) {});

  // A data import, bound to the address of the value. Four bytes are written into a zeroed block,
  // so on arm64 the upper half of the guard is zero.
  std::uint64_t guard = heap.allocate(cpu.pointerSize());
  cpu.write(guard, &kStackGuard, sizeof kStackGuard);
  imports.addData("___stack_chk_guard", guard);
  for (const char* fatal : {"___stack_chk_fail", "_abort", "___cxa_throw",
                            "___cxa_allocate_exception", "___cxa_rethrow", "___cxa_pure_virtual",
                            "dyld_stub_binder", "__Unwind_Resume", "__Unwind_SjLj_Resume"}) {
    // Copied into a string that the handler keeps, so the error can name the function the guest
    // called.
    std::string name = fatal;
    imports.addFunction(name, [&cpu, name] { cpu.fail(fmt::format("the guest called {}", name)); });
  }
}
