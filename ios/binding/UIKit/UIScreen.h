// The device's UIScreen.
#pragma once

#include "UIKit/CGGeometry.h"
#include "objc/NSObject.h"

class UIScreen : public NSObject {
public:
  using NSObject::NSObject;

  static Class class_();
  // The device's one screen; not owned.
  static UIScreen* mainScreen();

  CGRect bounds() const;
  // The screen less the status bar.
  CGRect applicationFrame() const;
};
