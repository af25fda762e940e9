/*
 * Checks that C++ objects can be inspected and changed through Objective-C runtime calls: classes
 * found by name, unique selectors, ivars reached by offset, and methods added, replaced and sent
 * as messages. Lookups climb from a class to its superclasses, so most cases compare a class with
 * its parent or child. Classes, ivars and methods belong to the process and outlive a test. The
 * method tables are therefore tried on classes registered under names of their own, and a method
 * replaced on UIView is put back.
 */
#include "objc/runtime.h"
#include "Foundation/NSString.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIView.h"
#include "objc/NSObject.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

namespace {

// A small hierarchy of the test's own: Animal <- Dog <- Puppy.
class Animal : public NSObject {
  OBJC_CLASS_INTERFACE(Animal)
public:
  // Public, so that the ivar test can take the field's offset from outside the class and set it
  // directly.
  int legs = 4;
  std::string name = "animal";
};
class Dog : public Animal {
  OBJC_CLASS_INTERFACE(Dog)
public:
  std::string owner = "nobody";
};
// Adds no field or method of its own, so whatever is found on a Puppy was inherited, unless a test
// adds it.
class Puppy : public Dog {
  OBJC_CLASS_INTERFACE(Puppy)
};

// The superclass is named again for the runtime, whose lookups follow this chain; it has to agree
// with the C++ base.
OBJC_CLASS_IMPLEMENTATION(Animal, NSObject)
OBJC_CLASS_IMPLEMENTATION(Dog, Animal)
OBJC_CLASS_IMPLEMENTATION(Puppy, Dog)

int speakAnimal(id, SEL) {
  // The speak functions are only compared by address, never called. Their different results keep
  // the bodies distinct, so a linker that folds identical code cannot give two of them one
  // address.
  return 1;
}
int speakDog(id, SEL) {
  return 2;
}
int speakDogAgain(id, SEL) {
  return 3;
}
int speakPuppy(id, SEL) {
  return 4;
}
int add(id, SEL, int a, int b) {
  return a + b;
}

// The cast drops the signature, so an IMP has to be cast back to the real function type before it
// is called.
IMP imp(int (*f)(id, SEL)) {
  return reinterpret_cast<IMP>(f);
}

// objc_getClass answers an id, as on the device.
Class classNamed(const char* name) {
  return reinterpret_cast<Class>(objc_getClass(name));
}

TEST(Runtime, ClassesByNameWithSuperclass) {
  EXPECT_EQ(classNamed("Dog"), Dog::class_());
  EXPECT_EQ(class_getSuperclass(classNamed("Puppy")), Dog::class_());
  EXPECT_EQ(class_getSuperclass(Animal::class_()), NSObject::class_());
  EXPECT_EQ(class_getSuperclass(NSObject::class_()), nullptr);
  EXPECT_EQ(objc_getClass("NoSuchClass"), nullptr);
  EXPECT_EQ(objc_getClass(nullptr), nullptr);
  // Registering a name again gives the class it already has.
  EXPECT_EQ(objc_registerClass("Dog", NSObject::class_()), Dog::class_());
}

TEST(Runtime, ObjectsNameTheirRealClass) {
  // The pointer's static type is NSObject in each case, so the expected name can only come from
  // the object's dynamic type.
  struct Case {
    std::shared_ptr<NSObject> object;
    const char* className;
  };
  const Case cases[] = {
      {std::make_shared<Puppy>(), "Puppy"},       {std::make_shared<Dog>(), "Dog"},
      {std::make_shared<NSObject>(), "NSObject"}, {std::make_shared<NSString>("text"), "NSString"},
      {std::make_shared<UILabel>(), "UILabel"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(class_getName(object_getClass(c.object.get())), c.className);
  }
  EXPECT_EQ(object_getClass(nullptr), nullptr);
}

TEST(Runtime, SelectorsAreUnique) {
  SEL a = sel_registerName("bark:loudly:");
  // The temporary string has a buffer of its own, so equal selectors here mean that the text is
  // compared and not the address.
  EXPECT_EQ(a, sel_registerName(std::string("bark:loudly:").c_str()));
  EXPECT_NE(a, sel_registerName("bark:"));
  EXPECT_STREQ(sel_getName(a), "bark:loudly:");
}

TEST(Runtime, IvarsAreFoundThroughSuperclasses) {
  // A static initialiser runs once per process, so repeating the test does not add the same names
  // again.
  static const bool added = [] {
    class_addIvar(Animal::class_(), "legs", offsetof(Animal, legs), "i");
    class_addIvar(Animal::class_(), "name", offsetof(Animal, name), "{string}");
    class_addIvar(Dog::class_(), "owner", offsetof(Dog, owner), "{string}");
    return true;
  }();
  ASSERT_TRUE(added);
  Puppy puppy;
  puppy.legs = 3;
  puppy.owner = "Ann";
  // The offsets were taken from Animal and Dog but are applied to this pointer, which works
  // because the base parts start at the same address as the whole object.
  NSObject* self = &puppy;

  struct Case {
    const char* name;
    Class definedIn;
  };
  const Case cases[] = {{"legs", Animal::class_()},
                        {"name", Animal::class_()},
                        {"owner", Dog::class_()},
                        {"tail", nullptr}};
  for (const Case& c : cases) {
    Ivar ivar = class_getInstanceVariable(object_getClass(self), c.name);
    // Both lookups must give the same handle, whether they start at Puppy or at the defining
    // class. For "tail" the second one passes a null class, which must also find nothing.
    EXPECT_EQ(ivar, class_getInstanceVariable(c.definedIn, c.name)) << c.name;
    if (c.definedIn == nullptr) {
      EXPECT_EQ(ivar, nullptr);
      continue;
    }
    ASSERT_NE(ivar, nullptr) << c.name;
    EXPECT_STREQ(ivar_getName(ivar), c.name);
  }
  // The offset leads from the object's address to the field.
  auto at = [&](const char* name) {
    return reinterpret_cast<char*>(self) +
           ivar_getOffset(class_getInstanceVariable(object_getClass(self), name));
  };
  EXPECT_EQ(*reinterpret_cast<int*>(at("legs")), 3);
  EXPECT_EQ(*reinterpret_cast<std::string*>(at("owner")), "Ann");
  EXPECT_STREQ(ivar_getTypeEncoding(class_getInstanceVariable(Dog::class_(), "legs")), "i");
  // A superclass does not see its subclass's ivars; a name is added once per class.
  EXPECT_EQ(class_getInstanceVariable(Animal::class_(), "owner"), nullptr);
  // Refused because the name is taken, although the offset differs; the entry added first stays.
  EXPECT_FALSE(class_addIvar(Animal::class_(), "legs", 0, "i"));
  EXPECT_EQ(ivar_getOffset(nullptr), 0);
}

TEST(Runtime, IvarHandlesStayValidAsMoreAreAdded) {
  // No object of this class is made, so the offsets 8 and 16 + i are plain numbers that need not
  // match a real layout.
  Class cls = objc_registerClass("RuntimeTestManyIvars", NSObject::class_());
  ASSERT_TRUE(class_addIvar(cls, "first", 8, "i"));
  Ivar first = class_getInstanceVariable(cls, "first");
  // A hundred additions make a growing container likely to move its elements; callers keep Ivar
  // pointers, so the entry for "first" must stay where it is.
  for (int i = 0; i < 100; ++i) {
    class_addIvar(cls, ("more" + std::to_string(i)).c_str(), 16 + i, "i");
  }
  EXPECT_EQ(class_getInstanceVariable(cls, "first"), first);
  EXPECT_STREQ(ivar_getName(first), "first");
  EXPECT_EQ(ivar_getOffset(first), 8);
}

// After each replacement every method is looked up twice: the second lookup comes from the
// cache, which the replacement must have invalidated.
TEST(Runtime, ReplacementInvalidatesCachedLookups) {
  Class animal = objc_registerClass("RuntimeTestAnimal", NSObject::class_());
  Class dog = objc_registerClass("RuntimeTestDog", animal);
  Class puppy = objc_registerClass("RuntimeTestPuppy", dog);
  SEL speak = sel_registerName("speak");

  // The steps build on each other, so their order matters. expectedOld is the class's own earlier
  // method, not an inherited one: "dog overrides" expects null although dog was answering with
  // speakAnimal until then.
  struct Step {
    const char* what;
    Class cls;
    IMP imp;
    IMP expectedOld;
    IMP animal, dog, puppy; // what a message to each class runs afterwards
  };
  const Step steps[] = {
      {"animal defines", animal, imp(speakAnimal), nullptr, imp(speakAnimal), imp(speakAnimal),
       imp(speakAnimal)},
      {"dog overrides", dog, imp(speakDog), nullptr, imp(speakAnimal), imp(speakDog),
       imp(speakDog)},
      {"dog replaces its own", dog, imp(speakDogAgain), imp(speakDog), imp(speakAnimal),
       imp(speakDogAgain), imp(speakDogAgain)},
      {"puppy overrides", puppy, imp(speakPuppy), nullptr, imp(speakAnimal), imp(speakDogAgain),
       imp(speakPuppy)},
      {"animal replaces under overrides", animal, imp(speakDog), imp(speakAnimal), imp(speakDog),
       imp(speakDogAgain), imp(speakPuppy)},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(class_replaceMethod(s.cls, speak, s.imp, "i@:"), s.expectedOld);
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(class_getMethodImplementation(animal, speak), s.animal);
      EXPECT_EQ(class_getMethodImplementation(dog, speak), s.dog);
      EXPECT_EQ(class_getMethodImplementation(puppy, speak), s.puppy);
    }
    // This lookup does not climb to superclasses, so it shows that the method was stored on the
    // class itself.
    EXPECT_EQ(class_getOwnMethodImplementation(s.cls, speak), s.imp);
  }
}

TEST(Runtime, AddMethodOnlyWhereTheClassDefinesNone) {
  Class base = objc_registerClass("RuntimeTestAddBase", NSObject::class_());
  Class sub = objc_registerClass("RuntimeTestAddSub", base);
  SEL speak = sel_registerName("speak");
  ASSERT_TRUE(class_addMethod(base, speak, imp(speakAnimal), "i@:"));
  // Puts the inherited method into the cache for sub, so the later addition to sub has to
  // invalidate it to be seen.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(class_getMethodImplementation(sub, speak), imp(speakAnimal));
  }
  // A refused addition must change nothing; the loop below still finds speakAnimal on base.
  EXPECT_FALSE(class_addMethod(base, speak, imp(speakDog), "i@:"));
  EXPECT_TRUE(class_addMethod(sub, speak, imp(speakDog), "i@:"));
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(class_getMethodImplementation(base, speak), imp(speakAnimal));
    EXPECT_EQ(class_getMethodImplementation(sub, speak), imp(speakDog));
  }
  EXPECT_FALSE(class_addMethod(sub, nullptr, imp(speakDog), ""));
  EXPECT_FALSE(class_addMethod(nullptr, speak, imp(speakDog), ""));
  EXPECT_FALSE(class_addMethod(sub, speak, nullptr, ""));
}

TEST(Runtime, MessagesReachTheReceiversClass) {
  SEL sum = sel_registerName("add:to:");
  // Dog has no such method yet, so replacing adds it; the message to a Puppy then finds it one
  // class up: 2 + 40 = 42.
  class_replaceMethod(Dog::class_(), sum, reinterpret_cast<IMP>(&add), "i@:ii");
  Puppy puppy;
  Animal animal;
  EXPECT_EQ(objc_msgSend<int>(&puppy, sum, 2, 40), 42);
  EXPECT_TRUE(puppy.respondsToSelector(sum));
  // Neither a class that lacks the method nor nil answers anything but zero.
  EXPECT_FALSE(animal.respondsToSelector(sum));
  EXPECT_EQ(objc_msgSend<int>(&animal, sum, 2, 40), 0);
  EXPECT_EQ(objc_msgSend<int>(nullptr, sum, 2, 40), 0);
  EXPECT_EQ(objc_msgSend<int>(&puppy, sel_registerName("noSuchSelector")), 0);
}

// A hook installed on layoutSubviews runs on the next layout, whoever sends it.
int gLayouts = 0;
void countingLayout(id, SEL) {
  ++gLayouts;
}

TEST(Runtime, LayoutGoesThroughTheRuntime) {
  UIView view;
  SEL layout = sel_registerName("layoutSubviews");
  IMP old =
      class_replaceMethod(UIView::class_(), layout, reinterpret_cast<IMP>(&countingLayout), "v@:");
  // A null here would mean that UIView had no layoutSubviews of its own, and there would be
  // nothing to put back.
  ASSERT_NE(old, nullptr);
  view.layoutSubviews();
  view.layoutSubviews();
  // Without this, every later UIView layout in the process would run the counter. The third layout
  // runs the original, so the count stays at 2.
  class_replaceMethod(UIView::class_(), layout, old, "v@:");
  view.layoutSubviews();
  EXPECT_EQ(gLayouts, 2);
}

} // namespace
