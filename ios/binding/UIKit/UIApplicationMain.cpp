/*
 * Starts the application by turning C string class names into device strings for UIKit's own entry
 * function.
 */
#include "UIApplicationMain.h"

#include "Foundation/NSString.h"

// UIKit's C function, which the C++ one above calls.
extern "C" int UIApplicationMain(int argc, char** argv, id principalClassName,
                                 id delegateClassName);

namespace {
// A null name stays null, so UIKit sees nil and falls back to its default.
Ref<NSString> className(const char* name) {
  return name != nullptr ? NSString::stringWithUTF8String(name) : nullptr;
}
} // namespace

int UIApplicationMain(int argc, char** argv, const char* principalClassName,
                      const char* delegateClassName) {
  Ref<NSString> principal = className(principalClassName);
  Ref<NSString> delegate = className(delegateClassName);
  // The id arguments select UIKit's C function; C strings here would call this overload again.
  return UIApplicationMain(argc, argv, principal.get(), delegate.get());
}
