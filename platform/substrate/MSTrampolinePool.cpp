#include "MSTrampolinePool.h"

#include <array>
#include <cstdint>
#include <mutex>

// Each forwarder is a 16-byte stub that loads its index and jumps to common code, which saves
// every argument register, asks vantrel_ms_forward_target for the implementation, restores the
// registers and jumps there: the callee sees the caller's arguments, stack and return address
// unchanged, whatever the method's signature.
#define VANTREL_MS_STRING(x) #x
#define VANTREL_MS_COUNT(x) VANTREL_MS_STRING(x)
#if defined(__x86_64__)
asm(R"(
  .pushsection .text
  .p2align 4
  .hidden vantrel_ms_forwarders
vantrel_ms_forwarders:
  .set vantrel_ms_index, 0
  .rept )" VANTREL_MS_COUNT(VANTREL_MS_CAPACITY) R"(
  .byte 0xf3, 0x0f, 0x1e, 0xfa          # endbr64
  movl $vantrel_ms_index, %r11d
  jmp vantrel_ms_forward_common
  .p2align 4
  .set vantrel_ms_index, vantrel_ms_index + 1
  .endr

vantrel_ms_forward_common:
  pushq %rbp
  movq %rsp, %rbp
  subq $192, %rsp
  movq %rdi, 0(%rsp)
  movq %rsi, 8(%rsp)
  movq %rdx, 16(%rsp)
  movq %rcx, 24(%rsp)
  movq %r8, 32(%rsp)
  movq %r9, 40(%rsp)
  movq %rax, 48(%rsp)
  movdqa %xmm0, 64(%rsp)
  movdqa %xmm1, 80(%rsp)
  movdqa %xmm2, 96(%rsp)
  movdqa %xmm3, 112(%rsp)
  movdqa %xmm4, 128(%rsp)
  movdqa %xmm5, 144(%rsp)
  movdqa %xmm6, 160(%rsp)
  movdqa %xmm7, 176(%rsp)
  movl %r11d, %edi
  call vantrel_ms_forward_target@PLT
  movq %rax, %r11
  movq 0(%rsp), %rdi
  movq 8(%rsp), %rsi
  movq 16(%rsp), %rdx
  movq 24(%rsp), %rcx
  movq 32(%rsp), %r8
  movq 40(%rsp), %r9
  movq 48(%rsp), %rax
  movdqa 64(%rsp), %xmm0
  movdqa 80(%rsp), %xmm1
  movdqa 96(%rsp), %xmm2
  movdqa 112(%rsp), %xmm3
  movdqa 128(%rsp), %xmm4
  movdqa 144(%rsp), %xmm5
  movdqa 160(%rsp), %xmm6
  movdqa 176(%rsp), %xmm7
  leave
  jmp *%r11
  .popsection
)");
constexpr unsigned kStubSize = 16;

extern "C" const char vantrel_ms_forwarders[];

namespace {

struct Target {
  Class cls = nullptr;
  SEL sel = nullptr;
};

std::mutex gLock;
std::array<Target, MSTrampolinePool::kCapacity> gTargets;
unsigned gUsed = 0;

void doNothing() {}

} // namespace

// Called by the forwarders only. The method cannot have gone (the runtime never removes one),
// but a forwarder must jump somewhere.
extern "C" __attribute__((used, visibility("hidden"))) IMP
vantrel_ms_forward_target(unsigned index) {
  Target target;
  {
    std::lock_guard guard(gLock);
    target = gTargets[index];
  }
  IMP imp = class_getMethodImplementation(target.cls, target.sel);
  return imp != nullptr ? imp : &doNothing;
}

IMP MSTrampolinePool::forwarderTo(Class cls, SEL sel) {
  std::lock_guard guard(gLock);
  if (gUsed == kCapacity) {
    return nullptr;
  }
  unsigned index = gUsed++;
  gTargets[index] = {cls, sel};
  return reinterpret_cast<IMP>(reinterpret_cast<std::uintptr_t>(vantrel_ms_forwarders) +
                               index * kStubSize);
}

#else

IMP MSTrampolinePool::forwarderTo(Class /*cls*/, SEL /*sel*/) {
  return nullptr;
}

#endif
