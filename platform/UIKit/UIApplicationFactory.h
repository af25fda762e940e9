// Host: how UIApplicationMain makes the application and its delegate from their class names.
// The device's runtime makes an object of any class it knows; a host class is a C++ class, so
// each one that UIApplicationMain may be asked for registers a plain constructor.
#pragma once

#include "objc/NSObject.h"

using UIApplicationFactory = Strong<NSObject> (*)();
// Registers how UIApplicationMain makes an object of a runtime class (plain constructor).
bool UIApplicationRegisterFactory(Class cls, UIApplicationFactory factory);
// nullptr when the class has no factory.
Strong<NSObject> UIApplicationMakeObject(Class cls);

// In the class's source file, after OBJC_CLASS_IMPLEMENTATION(Name, Super).
#define OBJC_APPLICATION_FACTORY(Name)                                                             \
  [[maybe_unused]] static const bool kApplicationFactory##Name = UIApplicationRegisterFactory(     \
      Name::class_(), +[]() -> Strong<NSObject> { return makeObject<Name>(); });
