#include "Foundation/NSAutoreleasePool.h"
#include "UIKit/UIApplicationMain.h"

int main(int argc, char** argv) {
  NSAutoreleasePool pool;
  // One object is both the application and its own delegate.
  int retVal = UIApplicationMain(argc, argv, "VantrelApplication", "VantrelApplication");
  pool.drain();
  return retVal;
}
