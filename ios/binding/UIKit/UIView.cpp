/*
 * Reads and changes a device view by message. The setters are const because they alter the device
 * object, not the handle.
 */
#include "UIView.h"

#include "UIColor.h"

CGRect UIView::frame() const {
  static SEL selector = sel_registerName("frame");
  // On armv7 the four floats exceed a word, so send takes its objc_msgSend_stret path here.
  return objc::send<CGRect>(object_, selector);
}

void UIView::setFrame(CGRect frame) const {
  static SEL selector = sel_registerName("setFrame:");
  objc::send<void>(object_, selector, frame);
}

void UIView::setBackgroundColor(const Ref<UIColor>& color) const {
  static SEL selector = sel_registerName("setBackgroundColor:");
  objc::send<void>(object_, selector, color.get());
}
