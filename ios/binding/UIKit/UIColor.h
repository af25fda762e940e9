// The device's UIColor.
#pragma once

#include "UIKit/CGGeometry.h"
#include "objc/NSObject.h"

// A declaration is enough, as the image is only named in a reference parameter here.
class UIImage;

class UIColor : public NSObject {
public:
  using NSObject::NSObject;

  static Class class_();
  // Components run from 0 to 1, not 0 to 255: 1, 0, 0, 1 is opaque red, and alpha 0 is fully
  // transparent.
  static Ref<UIColor> colorWithRedGreenBlueAlpha(CGFloat red, CGFloat green, CGFloat blue,
                                                 CGFloat alpha);
  // Tiles the image.
  static Ref<UIColor> colorWithPatternImage(const Ref<UIImage>& image);
  static Ref<UIColor> whiteColor();
  static Ref<UIColor> grayColor();
  static Ref<UIColor> redColor();
  static Ref<UIColor> greenColor();
  static Ref<UIColor> blueColor();
};
