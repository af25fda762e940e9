// The application's entry: makes the application and its delegate by class name, launches
// them and runs the main loop. On the host the main loop is the event script's, so the
// definition is in the simulator layer (simulator/UIApplicationMain.cpp).
#pragma once

#include "UIKit/UIApplicationFactory.h"

// Host: consumes the host options (the application never sees them):
//   --device-root DIR    the folder that stands for the device's file system
//   --events FILE|-      the event script to run ("-": standard input, line by line)
//   --window             show the screen in a desktop window, redrawn after every event; the
//                        script runs first, then the process stays until the window closes
// principalClassName (nullptr: "UIApplication") must name a UIApplication and
// delegateClassName a UIApplicationDelegate, each registered with OBJC_APPLICATION_FACTORY;
// the same name gives one object that is both. Sends applicationDidFinishLaunching, then
// runs the script: 0 when every command did what it says (or there is no script), 1 at the
// first that could not, 2 for a usage error.
// Host: the class names are C strings (the device takes NSString).
int UIApplicationMain(int argc, char** argv, const char* principalClassName,
                      const char* delegateClassName);
