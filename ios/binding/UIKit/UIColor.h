// The device's UIColor.
#pragma once

#include "UIKit/CGGeometry.h"
#include "objc/NSObject.h"

// A typed handle to a device colour, made from components that run from 0 to 1.
class UIColor : public NSObject {
public:
  using NSObject::NSObject;

  static Ref<UIColor> colorWithRedGreenBlueAlpha(CGFloat red, CGFloat green, CGFloat blue,
                                                 CGFloat alpha);
};
