/*
 * Runs ARM or AArch64 guest code inside Unicorn and lets that code call back into the host. A host
 * function owns an eight-byte stub, a trap and a return; the trap raises the interrupt hook, which
 * turns the pc back into an index and runs the handler on the live registers. Calls into the guest
 * go through run(), which a handler may enter again: depth_ counts the nesting, failure_ carries
 * the first error out through it, and stackTop_ is where outermost calls begin. The link register
 * holds the return stub's address, so arriving there is what counts as a normal return.
 */
#include "GuestCpu.h"

#include <algorithm>
#include <fmt/format.h>
#include <stdexcept>
#include <unicorn/unicorn.h>

namespace {

// Where the host functions' traps and the stack live, apart from the image and the heap.
constexpr std::uint64_t kStubBase = 0x10000000, kStubSize = 0x100000, kStubBytes = 8;
constexpr std::uint64_t kStackBase = 0x30000000, kStackSize = 0x100000;
// A call that runs longer than this has run away (a loop the host cannot end otherwise).
constexpr std::uint64_t kCallTimeoutMicroseconds = 20'000'000;

// The two instructions of a stub: the trap enters the host, the return goes back through the link
// register.
constexpr std::uint32_t kArm64Svc = 0xd4000001, kArm64Ret = 0xd65f03c0;
constexpr std::uint32_t kThumbState = 1u << 5;
constexpr std::uint32_t kArmSvc = 0xef000000, kArmBxLr = 0xe12fff1e;

int spRegister(GuestArch arch) {
  return arch == GuestArch::Arm64 ? int{UC_ARM64_REG_SP} : int{UC_ARM_REG_SP};
}
int pcRegister(GuestArch arch) {
  return arch == GuestArch::Arm64 ? int{UC_ARM64_REG_PC} : int{UC_ARM_REG_PC};
}

// Unicorn does not number x29 and x30, or sp, lr and pc on ARM, in sequence with the other
// registers, so adding n to the first one would name the wrong register for them.
int intRegister(GuestArch arch, int n) {
  if (arch == GuestArch::Arm64) {
    return n == 29 ? UC_ARM64_REG_X29 : n == 30 ? UC_ARM64_REG_X30 : UC_ARM64_REG_X0 + n;
  }
  return n == 13   ? UC_ARM_REG_SP
         : n == 14 ? UC_ARM_REG_LR
         : n == 15 ? UC_ARM_REG_PC
                   : UC_ARM_REG_R0 + n;
}

// Turns a Unicorn error into an exception; what names the step that failed.
void check(uc_err err, const char* what) {
  if (err != UC_ERR_OK) {
    throw std::runtime_error(fmt::format("{}: {}", what, uc_strerror(err)));
  }
}

} // namespace

GuestCpu::GuestCpu(GuestArch arch) : arch_(arch) {
  if (arch == GuestArch::Arm64) {
    check(uc_open(UC_ARCH_ARM64, UC_MODE_ARM, &uc_), "unicorn");
  } else {
    check(uc_open(UC_ARCH_ARM, UC_MODE_ARM, &uc_), "unicorn");
    check(uc_ctl_set_cpu_model(uc_, UC_CPU_ARM_CORTEX_A8), "cortex-a8");
    // VFP and NEON on, as the system leaves them for every thread.
    std::uint64_t cpacr = 0xf00000, fpexc = 0x40000000;
    check(uc_reg_write(uc_, UC_ARM_REG_C1_C0_2, &cpacr), "cpacr");
    check(uc_reg_write(uc_, UC_ARM_REG_FPEXC, &fpexc), "fpexc");
  }
  // Both regions must be mapped before addHostFunction() below, which writes its stub's code into
  // the first.
  map(kStubBase, kStubSize);
  map(kStackBase, kStackSize);
  stackTop_ = kStackBase + kStackSize - 0x100;
  uc_hook hook;
  // A begin address above the end address (1, 0) makes Unicorn apply the hook everywhere.
  check(uc_hook_add(uc_, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(&GuestCpu::onInterrupt), this,
                    1, 0),
        "interrupt hook");
  // The first function registered, so its stub sits at kStubBase itself. run() also gives this
  // address to Unicorn as the place to stop.
  returnStub_ = addHostFunction("(return to host)", [this] { uc_emu_stop(uc_); });
}

GuestCpu::~GuestCpu() {
  uc_close(uc_);
}

void GuestCpu::map(std::uint64_t address, std::uint64_t size) {
  check(uc_mem_map(uc_, address, size, UC_PROT_ALL), "map");
}

// An empty write succeeds at any address, mapped or not; read() does the same.
bool GuestCpu::write(std::uint64_t address, const void* bytes, std::size_t size) {
  return size == 0 || uc_mem_write(uc_, address, bytes, size) == UC_ERR_OK;
}

bool GuestCpu::read(std::uint64_t address, void* bytes, std::size_t size) const {
  return size == 0 || uc_mem_read(uc_, address, bytes, size) == UC_ERR_OK;
}

// Gives 0 for unmapped memory, which looks the same as a stored null. On armv7 four bytes are read
// and the upper half stays zero.
std::uint64_t GuestCpu::readPointer(std::uint64_t address) const {
  std::uint64_t value = 0;
  return read(address, &value, pointerSize()) ? value : 0;
}

void GuestCpu::writePointer(std::uint64_t address, std::uint64_t value) {
  write(address, &value, pointerSize());
}

bool GuestCpu::readCString(std::uint64_t address, std::size_t maxSize, std::string* text) const {
  text->clear();
  char chunk[64];
  while (text->size() < maxSize) {
    std::size_t n = 1;
    // Whole chunks where the page allows, byte by byte across a page end.
    if ((address & 0xfff) <= 0x1000 - sizeof chunk && read(address, chunk, sizeof chunk)) {
      n = sizeof chunk;
    } else if (!read(address, chunk, 1)) {
      return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (chunk[i] == 0) {
        return true;
      }
      text->push_back(chunk[i]);
    }
    address += n;
  }
  return false;
}

// Masked on armv7, so callers can compare the value with a 32-bit guest address.
std::uint64_t GuestCpu::reg(int n) const {
  std::uint64_t value = 0;
  uc_reg_read(uc_, intRegister(arch_, n), &value);
  return arch_ == GuestArch::Arm64 ? value : value & 0xffffffff;
}

void GuestCpu::setReg(int n, std::uint64_t value) {
  if (arch_ == GuestArch::Armv7) {
    value &= 0xffffffff;
  }
  uc_reg_write(uc_, intRegister(arch_, n), &value);
}

std::uint64_t GuestCpu::fpReg(int n) const {
  std::uint64_t value = 0;
  uc_reg_read(uc_, UC_ARM64_REG_D0 + n, &value);
  return value;
}

void GuestCpu::setFpReg(int n, std::uint64_t bits) {
  // The whole vector register, as a scalar write does: no stale upper half.
  std::uint64_t q[2] = {bits, 0};
  uc_reg_write(uc_, UC_ARM64_REG_Q0 + n, q);
}

std::uint64_t GuestCpu::sp() const {
  std::uint64_t value = 0;
  uc_reg_read(uc_, spRegister(arch_), &value);
  return arch_ == GuestArch::Arm64 ? value : value & 0xffffffff;
}

void GuestCpu::setSp(std::uint64_t value) {
  uc_reg_write(uc_, spRegister(arch_), &value);
}

std::uint64_t GuestCpu::returnAddress() const {
  return reg(arch_ == GuestArch::Arm64 ? 30 : 14);
}

// Called in a handler, this replaces the pc that points at the stub's return instruction, so the
// link register is left for the code jumped to.
void GuestCpu::jump(std::uint64_t address) {
  uc_reg_write(uc_, pcRegister(arch_), &address);
}

std::uint64_t GuestCpu::addHostFunction(std::string name, std::function<void()> handler) {
  // The address follows from the index in functions_, and handleTrap() reverses that sum, so
  // entries must keep their positions. The function with index 2 gets 0x10000010.
  std::uint64_t address = kStubBase + functions_.size() * kStubBytes;
  if (address + kStubBytes > kStubBase + kStubSize) {
    throw std::runtime_error("too many host functions");
  }
  // The armv7 stub is ARM code at an even address, so a guest branch through its pointer enters
  // ARM state; bx lr then restores the caller's Thumb state from the low bit of lr.
  std::uint32_t code[2] = {kArm64Svc, kArm64Ret};
  if (arch_ == GuestArch::Armv7) {
    code[0] = kArmSvc;
    code[1] = kArmBxLr;
  }
  write(address, code, sizeof code);
  functions_.push_back({std::move(name), std::move(handler)});
  return address;
}

// Unicorn takes a plain function pointer; self is the object registered with the hook in the
// constructor.
void GuestCpu::onInterrupt(uc_struct*, std::uint32_t, void* self) {
  static_cast<GuestCpu*>(self)->handleTrap();
}

// Finds the host function whose stub trapped and runs it. For index 2 the pc is 0x10000014; less 1
// and the base that is 0x13, and divided by 8 it gives 2 again.
void GuestCpu::handleTrap() {
  std::uint64_t pc = 0;
  uc_reg_read(uc_, pcRegister(arch_), &pc);
  // The pc stands after the trap instruction, inside the function's eight bytes.
  std::uint64_t index = (pc - 1 - kStubBase) / kStubBytes;
  // A pc at or below the base would wrap the unsigned subtraction. A trap instruction in the
  // guest's own code also ends up here.
  if (pc <= kStubBase || index >= functions_.size()) {
    fail(fmt::format("trap at 0x{:x} outside the host functions", pc));
    return;
  }
  // An exception must not pass through Unicorn's C frames, so it becomes the failure that run()
  // reports.
  try {
    functions_[index].handler();
  } catch (const std::exception& e) {
    fail(fmt::format("{}: {}", functions_[index].name, e.what()));
  }
}

void GuestCpu::fail(std::string error) {
  // The first reason is kept; errors raised while the enclosing calls come to an end do not
  // replace it.
  if (failure_.empty()) {
    failure_ = std::move(error);
  }
  uc_emu_stop(uc_);
}

void GuestCpu::finish() {
  // At depth 1 the outermost call is running. Any deeper, a host handler is still waiting for its
  // nested call to come back, so this counts as a failure.
  if (depth_ != 1) {
    fail("a call that never returns, made from within another call");
    return;
  }
  // Tells run() to accept a pc that is not at the return stub.
  finished_ = true;
  // Below the caller's frame, 16-byte aligned as both conventions want.
  stackTop_ = (sp() - 0x100) & ~std::uint64_t{15};
  uc_emu_stop(uc_);
}

bool GuestCpu::call(std::uint64_t address, std::span<const std::uint64_t> arguments,
                    std::string* error, std::uint64_t* result) {
  return run(address, arguments, {}, error, result);
}

bool GuestCpu::start(std::uint64_t address, std::span<const std::uint64_t> stackWords,
                     std::string* error) {
  return run(address, {}, stackWords, error, nullptr);
}

bool GuestCpu::run(std::uint64_t address, std::span<const std::uint64_t> arguments,
                   std::span<const std::uint64_t> stackWords, std::string* error,
                   std::uint64_t* result) {
  bool arm64 = arch_ == GuestArch::Arm64;
  // Checked before any register or memory is touched.
  if (arguments.size() > 8) {
    throw std::logic_error("at most eight arguments");
  }
  uc_context* caller = nullptr;
  std::uint64_t top = stackTop_;
  // Called from a handler: the caller's registers are saved before the arguments overwrite them.
  // The context holds no memory, so the new stack starts below the caller's sp to leave its frames
  // intact.
  if (depth_ > 0) {
    check(uc_context_alloc(uc_, &caller), "context");
    check(uc_context_save(uc_, caller), "context");
    top = (sp() - 0x100) & ~std::uint64_t{15};
  }
  // arm64 has a register for each of the eight arguments, so the stack loops below run for armv7
  // alone, in four-byte words.
  std::size_t inRegisters = std::min<std::size_t>(arguments.size(), arm64 ? 8 : 4);
  for (std::size_t i = 0; i < inRegisters; ++i) {
    setReg(static_cast<int>(i), arguments[i]);
  }
  // The space is reserved and sp aligned first, then the words are written upwards, so the first
  // one lies exactly at sp. Six armv7 arguments from 0x300fff00 need 8 bytes: 0x300ffef8 rounds
  // down to 0x300ffef0, with the fifth there and the sixth at 0x300ffef4.
  std::uint64_t stack = top;
  for (std::size_t i = inRegisters; i < arguments.size(); ++i) {
    stack -= 4;
  }
  stack -= stackWords.size() * pointerSize();
  stack &= ~std::uint64_t{15};
  for (std::size_t i = inRegisters; i < arguments.size(); ++i) {
    auto word = static_cast<std::uint32_t>(arguments[i]);
    write(stack + 4 * (i - inRegisters), &word, 4);
  }
  for (std::size_t i = 0; i < stackWords.size(); ++i) {
    writePointer(stack + i * pointerSize(), stackWords[i]);
  }
  setSp(stack);
  setReg(arm64 ? 30 : 14, returnStub_);
  if (arm64) {
    // A zero frame pointer ends the chain of frames.
    setReg(29, 0);
  } else {
    // The Thumb bit in the state register as well: Unicorn keeps the state of the call before
    // when only the start address says Thumb.
    std::uint32_t cpsr = 0;
    uc_reg_read(uc_, UC_ARM_REG_CPSR, &cpsr);
    cpsr = (address & 1) != 0 ? cpsr | kThumbState : cpsr & ~kThumbState;
    uc_reg_write(uc_, UC_ARM_REG_CPSR, &cpsr);
  }
  // A nested call leaves an earlier failure in place. One set through fail() therefore ends the
  // enclosing calls too, while a plain CPU fault in a nested call is reported to its caller alone.
  if (depth_ == 0) {
    failure_.clear();
  }
  ++depth_;
  // Only the outermost call has a timer: Unicorn's timer thread does not nest.
  uc_err err =
      uc_emu_start(uc_, address, returnStub_, depth_ == 1 ? kCallTimeoutMicroseconds : 0, 0);
  --depth_;
  // The pc, the result and lr must be read before the caller's context is restored over them. The
  // result is stored even when the call turns out to have failed.
  std::uint64_t pc = 0;
  uc_reg_read(uc_, pcRegister(arch_), &pc);
  if (result != nullptr) {
    *result = reg(0);
  }
  // depth_ is already lowered, so 0 means the outermost call, the one finish() may end.
  bool finished = finished_ && depth_ == 0;
  finished_ = false;
  std::uint64_t lr = returnAddress();
  if (caller != nullptr) {
    uc_context_restore(uc_, caller);
    uc_context_free(caller);
  }
  // A host function's own reason comes first, since stopping on purpose leaves Unicorn without an
  // error.
  if (!failure_.empty()) {
    *error = failure_;
    return false;
  }
  if (err != UC_ERR_OK) {
    *error = fmt::format("{} at pc 0x{:x} (lr 0x{:x})", uc_strerror(err), pc, lr);
    return false;
  }
  // Unicorn reports no error when its timer runs out, so a pc short of the return stub is the sign
  // of it.
  if (pc != returnStub_ && !finished) {
    *error = fmt::format("the call did not return within {} s (pc 0x{:x})",
                         kCallTimeoutMicroseconds / 1'000'000, pc);
    return false;
  }
  return true;
}
