/*
 * Loads a picture by path; a nil answer passes through retained unchanged and becomes an empty
 * Ref.
 */
#include "UIImage.h"

#include "Foundation/NSString.h"

Ref<UIImage> UIImage::imageWithContentsOfFile(const Ref<NSString>& path) {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UIImage"));
  static SEL selector = sel_registerName("imageWithContentsOfFile:");
  return Ref<UIImage>::retained(objc::send<id>(cls, selector, path.get()));
}
