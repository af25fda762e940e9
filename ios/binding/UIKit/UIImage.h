// The device's UIImage.
#pragma once

#include "objc/NSObject.h"

class NSString;

class UIImage : public NSObject {
public:
  using NSObject::NSObject;

  // Nothing when the file is missing or not an image.
  static Ref<UIImage> imageWithContentsOfFile(const Ref<NSString>& path);
};
