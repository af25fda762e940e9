// The UIKit test application's entry, as an application's main is written.
#include "Foundation/NSAutoreleasePool.h"
#include "UIKit/UIApplicationMain.h"

int main(int argc, char** argv) {
  NSAutoreleasePool pool;
  int status = UIApplicationMain(argc, argv, "UIKitTestApp", "UIKitTestApp");
  pool.drain();
  return status;
}
