#include "UIImage.h"

#include "Foundation/NSString.h"

// UIKit's C function; the C++ one above takes and gives references.
extern "C" id UIImagePNGRepresentation(id image);

Class UIImage::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UIImage"));
  return cls;
}

Ref<UIImage> UIImage::imageWithContentsOfFile(const Ref<NSString>& path) {
  static SEL selector = sel_registerName("imageWithContentsOfFile:");
  return Ref<UIImage>::retained(objc::send<id>(class_(), selector, path.get()));
}

Ref<UIImage> UIImage::imageNamed(const Ref<NSString>& name) {
  static SEL selector = sel_registerName("imageNamed:");
  return Ref<UIImage>::retained(objc::send<id>(class_(), selector, name.get()));
}

Ref<NSData> UIImagePNGRepresentation(const Ref<UIImage>& image) {
  // The device's answers nil for nil, as a message would.
  return Ref<NSData>::retained(UIImagePNGRepresentation(image.get()));
}
