// The device's UIImage.
#pragma once

#include "Foundation/NSData.h"
#include "objc/NSObject.h"

class NSString;

class UIImage : public NSObject {
public:
  using NSObject::NSObject;

  static Class class_();
  // Nothing when the file is missing or not an image.
  static Ref<UIImage> imageWithContentsOfFile(const Ref<NSString>& path);
  // A name without a leading "/" is a resource of the main bundle; a full path is read as a
  // file. Nothing when there is none.
  static Ref<UIImage> imageNamed(const Ref<NSString>& name);
};

// PNG data of the image; nothing when there is no image.
Ref<NSData> UIImagePNGRepresentation(const Ref<UIImage>& image);
