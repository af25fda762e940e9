// The device's one screen: 320 x 480 points at scale 2, with a 20-point status bar.
#pragma once

#include "UIKit/CGGeometry.h"
#include "objc/NSObject.h"

class UIScreen : public NSObject {
  OBJC_CLASS_INTERFACE(UIScreen)

public:
  static UIScreen* mainScreen();

  // 0, 0, 320, 480.
  CGRect bounds() const { return CGRectMake(0, 0, 320, 480); }
  // The screen less the status bar: 0, 20, 320, 460.
  CGRect applicationFrame() const { return CGRectMake(0, 20, 320, 460); }
  CGFloat scale() const { return 2; }
};
