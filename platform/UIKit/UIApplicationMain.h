// The application's entry: makes the application and its delegate by class name, launches
// them and runs the main loop over the event script.
#pragma once

#include "objc/NSObject.h"

#include <functional>
#include <memory>
#include <string>

// Consumes the host options (the application never sees them):
//   --device-root DIR    the folder that stands for the device's file system
//   --events FILE|-      the event script to run ("-": standard input, line by line)
//   --window             show the screen in a desktop window, redrawn after every event; the
//                        script runs first, then the process stays until the window closes
// principalClassName (nullptr: "UIApplication") must name a UIApplication and
// delegateClassName a UIApplicationDelegate, each registered with OBJC_APPLICATION_FACTORY;
// the same name gives one object that is both. Sends applicationDidFinishLaunching, then
// runs the script: 0 when every command did what it says (or there is no script), 1 at the
// first that could not, 2 for a usage error.
int UIApplicationMain(int argc, char** argv, const char* principalClassName,
                      const char* delegateClassName);

// Adds a button below the screen of --window, with a key (a letter) of its own, that runs the
// action (SpringBoard's "post a test banner"). Without --window nothing shows it.
void UIApplicationAddWindowControl(std::string title, char key, std::function<void()> action);

using UIApplicationFactory = std::shared_ptr<NSObject> (*)();
// Registers how UIApplicationMain makes an object of a runtime class (plain constructor).
bool UIApplicationRegisterFactory(Class cls, UIApplicationFactory factory);
std::shared_ptr<NSObject> UIApplicationMakeObject(Class cls);

// In the class's source file, after OBJC_CLASS_IMPLEMENTATION(Name, Super).
#define OBJC_APPLICATION_FACTORY(Name)                                                             \
  [[maybe_unused]] static const bool kApplicationFactory##Name = UIApplicationRegisterFactory(     \
      Name::class_(), +[]() -> std::shared_ptr<NSObject> { return std::make_shared<Name>(); });
