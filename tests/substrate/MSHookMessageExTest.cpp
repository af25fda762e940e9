/*
 * Tests hooking a method on a class whose method is either its own or inherited, and what the
 * saved old implementation then does. Each test registers its own Base and Derived classes, hooks
 * Derived, and checks that Base stays as it was. The small functions return different numbers, so
 * a result tells which implementation ran. Saving the old implementation of an inherited method
 * takes a forwarder that looks up the superclass at call time. Forwarders exist only for some
 * processors, so tests that need one are skipped elsewhere, and one test covers the refusal.
 */
#include "UIKit/CGGeometry.h"
#include "objc/NSObject.h"
#include "objc/runtime.h"
#include "substrate/MSTrampolinePool.h"
#include "substrate/substrate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int baseSpeak(id, SEL) {
  return 1;
}
int baseSpeakLater(id, SEL) {
  return 11;
}
int ownSpeak(id, SEL) {
  return 2;
}
int hookedSpeak(id, SEL) {
  return 3;
}

IMP imp(int (*f)(id, SEL)) {
  return reinterpret_cast<IMP>(f);
}
// Marks a slot that nothing has written to. It is compared by address, so a hook that fails must
// leave exactly this pointer behind.
IMP const kUntouched = imp(+[](id, SEL) { return -1; });

// A fresh Base <- Derived pair per case, so that hooks of one case do not reach another.
struct Pair {
  Class base;
  Class derived;
};
// Registered classes belong to the whole process, so each caller passes a name that no other test
// or case uses.
Pair makePair(const std::string& name) {
  Class base = objc_registerClass(("HookBase" + name).c_str(), NSObject::class_());
  Class derived = objc_registerClass(("HookDerived" + name).c_str(), base);
  return {base, derived};
}

TEST(MSHookMessageEx, InstallsPerTheClassesOwnAndInheritedMethods) {
  SEL speak = sel_registerName("speak");
  SEL missing = sel_registerName("neverDefined");
  struct Case {
    const char* name;
    bool derivedDefines; // else it only inherits Base's
    SEL selector;        // what is hooked
    bool passClass, passHook;
    bool installs;
    int derivedAnswers; // a message to Derived afterwards
    int oldAnswers;     // what the slot runs (0: left untouched)
  };
  // In the "Own" row Derived answers 3 after the hook and the slot runs its former method, which
  // gives 2. In "Inherited" the slot reaches Base's method and gives 1. The remaining rows must
  // install nothing, so Derived keeps answering 2.
  const Case cases[] = {
      {"Own", true, speak, true, true, true, 3, 2},
      {"Inherited", false, speak, true, true, true, 3, 1},
      {"Missing", true, missing, true, true, false, 2, 0},
      {"NilClass", true, speak, false, true, false, 2, 0},
      {"NilSelector", true, nullptr, true, true, false, 2, 0},
      {"NilHook", true, speak, true, false, false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.derivedDefines && !MSTrampolinePool::kAvailable) {
      continue; // InheritedNeedsForwardersOfThisProcessor covers it
    }
    Pair p = makePair(c.name);
    // Neither class has the method yet, so replacing it here adds it. Derived gets its own only
    // where the row asks for it.
    class_replaceMethod(p.base, speak, imp(baseSpeak), "i@:");
    if (c.derivedDefines) {
      class_replaceMethod(p.derived, speak, imp(ownSpeak), "i@:");
    }
    // Warm the caches, so that a stale entry would show.
    class_getMethodImplementation(p.derived, speak);
    class_getMethodImplementation(p.base, speak);

    IMP old = kUntouched;
    MSHookMessageEx(c.passClass ? p.derived : nullptr, c.selector,
                    c.passHook ? imp(hookedSpeak) : nullptr, &old);
    // The first pass may have to look the method up and fill the cache, and the second may answer
    // from it. Both must agree.
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(class_getMethodImplementation(p.base, speak), imp(baseSpeak));
      EXPECT_EQ(reinterpret_cast<int (*)(id, SEL)>(class_getMethodImplementation(p.derived, speak))(
                    nullptr, speak),
                c.derivedAnswers);
    }
    // Hooking a selector that no class defines must not create a method for it.
    EXPECT_EQ(class_getMethodImplementation(p.derived, missing), nullptr);
    if (!c.installs) {
      EXPECT_EQ(old, kUntouched);
      continue;
    }
    // The hook must sit in Derived itself. Found only by inheritance, it would have changed Base
    // for all its subclasses.
    EXPECT_EQ(class_getOwnMethodImplementation(p.derived, speak), imp(hookedSpeak));
    EXPECT_EQ(reinterpret_cast<int (*)(id, SEL)>(old)(nullptr, speak), c.oldAnswers);
  }
}

// This is a macro because GTEST_SKIP returns from the function it stands in; inside a helper it
// would leave the helper and the test would go on.
#define SKIP_WITHOUT_FORWARDERS()                                                                  \
  if (!MSTrampolinePool::kAvailable) {                                                             \
    GTEST_SKIP() << "hooking an inherited method needs forwarders, written for x86_64 only";       \
  }

TEST(MSHookMessageEx, InheritedOldImplementationFollowsTheSuperclassAtCallTime) {
  SKIP_WITHOUT_FORWARDERS();
  Pair p = makePair("Later");
  SEL speak = sel_registerName("speak");
  class_replaceMethod(p.base, speak, imp(baseSpeak), "i@:");
  IMP old = nullptr;
  MSHookMessageEx(p.derived, speak, imp(hookedSpeak), &old);
  ASSERT_NE(old, nullptr);
  auto callOld = [&] { return reinterpret_cast<int (*)(id, SEL)>(old)(nullptr, speak); };
  // Base is changed between the calls through the same old pointer: it answers 1 first and 11
  // afterwards. An address saved when the hook was installed would still give 1.
  EXPECT_EQ(callOld(), 1);
  class_replaceMethod(p.base, speak, imp(baseSpeakLater), "i@:");
  EXPECT_EQ(callOld(), 11);
  // Asked again, so that an answer kept from the call before is checked as well.
  EXPECT_EQ(callOld(), 11);
}

TEST(MSHookMessageEx, HookWithoutSlotStillInstalls) {
  Pair p = makePair("NoSlot");
  SEL speak = sel_registerName("speak");
  class_replaceMethod(p.base, speak, imp(baseSpeak), "i@:");
  // With no slot there is no old implementation to hand out, so this works on an inherited method
  // without a forwarder and is not skipped anywhere.
  MSHookMessageEx(p.derived, speak, imp(hookedSpeak), nullptr);
  EXPECT_EQ(class_getMethodImplementation(p.derived, speak), imp(hookedSpeak));
  EXPECT_EQ(class_getMethodImplementation(p.base, speak), imp(baseSpeak));
}

// The forwarder of an inherited method passes every kind of argument and result through:
// integers, floating point, a large structure passed and one returned in memory.
struct Seen {
  id self = nullptr;
  SEL op = nullptr;
  int a = 0;
  double b = 0;
  CGRect rect;
  long long e = 0, f = 0, g = 0;
  float h = 0;
};
// A plain function used as a method can capture nothing, so it leaves its arguments here for the
// test to read.
Seen gSeen;

CGRect baseTransform(id self, SEL op, int a, double b, CGRect rect, long long e, long long f,
                     long long g, float h) {
  gSeen = {self, op, a, b, rect, e, f, g, h};
  // Each part of the result depends on an argument, so a wrongly passed one also spoils the
  // returned rectangle.
  return {{rect.origin.x + a, rect.origin.y + b}, {rect.size.width * 2, rect.size.height * h}};
}
// Were the old pointer to lead back to the hook, the result would be an empty rectangle and gSeen
// would stay unset.
CGRect hookTransform(id, SEL, int, double, CGRect, long long, long long, long long, float) {
  return {};
}

TEST(MSHookMessageEx, ForwarderPassesArgumentsAndResultsThrough) {
  SKIP_WITHOUT_FORWARDERS();
  Pair p = makePair("Arguments");
  using Transform =
      CGRect (*)(id, SEL, int, double, CGRect, long long, long long, long long, float);
  SEL sel = sel_registerName("transform:by:rect:e:f:g:h:");
  class_replaceMethod(p.base, sel, reinterpret_cast<IMP>(&baseTransform), "");
  IMP old = nullptr;
  MSHookMessageEx(p.derived, sel, reinterpret_cast<IMP>(&hookTransform), &old);
  ASSERT_NE(old, nullptr);
  NSObject receiver;
  // With a result returned in memory, the hidden result pointer, self, op, a, e and f use up the
  // six integer registers of the x86-64 System V convention, so g travels on the stack. The value
  // of f needs more than 32 bits and would show a cut-off register.
  CGRect out = reinterpret_cast<Transform>(old)(&receiver, sel, 7, 2.5, CGRectMake(1, 2, 3, 4), -5,
                                                6000000000LL, 7, 0.5f);
  EXPECT_EQ(gSeen.self, &receiver);
  EXPECT_EQ(gSeen.op, sel);
  EXPECT_EQ(gSeen.a, 7);
  EXPECT_EQ(gSeen.b, 2.5);
  EXPECT_EQ(gSeen.rect, CGRectMake(1, 2, 3, 4));
  EXPECT_EQ(gSeen.e, -5);
  EXPECT_EQ(gSeen.f, 6000000000LL);
  EXPECT_EQ(gSeen.g, 7);
  EXPECT_EQ(gSeen.h, 0.5f);
  // From the rectangle 1, 2, 3, 4 this is 1 + 7, 2 + 2.5, 3 * 2 and 4 * 0.5.
  EXPECT_EQ(out, CGRectMake(8, 4.5, 6, 2));
}

// Without forwarders, hooking an inherited method with a slot for the old one says why in one
// line and changes nothing.
TEST(MSHookMessageEx, InheritedNeedsForwardersOfThisProcessor) {
  if (MSTrampolinePool::kAvailable) {
    GTEST_SKIP() << "this processor has forwarders";
  }
  Pair p = makePair("NoForwarders");
  SEL speak = sel_registerName("speak");
  class_replaceMethod(p.base, speak, imp(baseSpeak), "i@:");
  IMP old = kUntouched;
  testing::internal::CaptureStderr();
  MSHookMessageEx(p.derived, speak, imp(hookedSpeak), &old);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "MobileSubstrate: cannot hook the inherited -[HookDerivedNoForwarders speak]: its "
            "forwarder is written for x86_64 only\n");
  EXPECT_EQ(old, kUntouched);
  // Derived has gained no method of its own, so it still inherits Base's and the refused hook
  // leaves no trace.
  EXPECT_EQ(class_getOwnMethodImplementation(p.derived, speak), nullptr);
}

} // namespace
