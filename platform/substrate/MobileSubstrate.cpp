/*
 * Installs a hook in one of two ways: a method the class defines itself is replaced in place,
 * while an inherited one is overridden by a new method on the class, which leaves the superclass's
 * own method alone.
 */
#include "substrate.h"

#include "MSTrampolinePool.h"
#include "objc/runtime-host.h"

#include <cstdio>

extern "C" void MSHookMessageEx(Class _class, SEL message, IMP hook, IMP* old) {
  if (_class == nullptr || message == nullptr || hook == nullptr) {
    return;
  }
  if (IMP own = class_getOwnMethodImplementation(_class, message)) {
    // The slot is filled before the hook can run.
    if (old != nullptr) {
      *old = own;
    }
    class_replaceMethod(_class, message, hook, "");
    return;
  }
  Class superclass = class_getSuperclass(_class);
  if (!class_respondsToSelector(superclass, message)) {
    return;
  }
  if (old != nullptr) {
    if (!MSTrampolinePool::kAvailable) {
      std::fprintf(stderr,
                   "MobileSubstrate: cannot hook the inherited -[%s %s]: its forwarder is "
                   "written for x86_64 only\n",
                   class_getName(_class), sel_getName(message));
      return;
    }
    // The forwarder is bound to the superclass: looked up in _class, the selector would find the
    // hook added below, and a hook calling *old would call itself without end.
    IMP forwarder = MSTrampolinePool::forwarderTo(superclass, message);
    if (forwarder == nullptr) {
      std::fprintf(stderr, "MobileSubstrate: no forwarder left to hook -[%s %s]\n",
                   class_getName(_class), sel_getName(message));
      return;
    }
    *old = forwarder;
  }
  class_addMethod(_class, message, hook, "");
}
