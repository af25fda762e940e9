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
  // A full path is read as the file it names, as the host reads it: imageNamed: looks in the
  // bundle and keeps what it read, so a picture rewritten since would come back as it was.
  if (name->string().starts_with('/')) {
    return imageWithContentsOfFile(name);
  }
  return Ref<UIImage>::retained(objc::send<id>(class_(), selector, name.get()));
}

Ref<NSData> UIImagePNGRepresentation(const Ref<UIImage>& image) {
  if (image == nullptr) {
    return nullptr;
  }
  return Ref<NSData>::retained(UIImagePNGRepresentation(image.get()));
}
