// The application's entry: makes the application and its delegate by class name (nullptr:
// UIApplication and no delegate), launches them and runs the main loop.
#pragma once

// The device's takes NSStrings; C strings here, as on the host.
int UIApplicationMain(int argc, char** argv, const char* principalClassName,
                      const char* delegateClassName);
