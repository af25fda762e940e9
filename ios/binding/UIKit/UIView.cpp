#include "UIView.h"

#include "UIColor.h"

Class UIView::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UIView"));
  return cls;
}

id UIView::newWithFrame(Class cls, CGRect frame) {
  static SEL alloc = sel_registerName("alloc");
  static SEL init = sel_registerName("initWithFrame:");
  return objc::send<id>(objc::send<id>(cls, alloc), init, frame);
}

Strong<UIView> UIView::create(CGRect frame) {
  return Strong<UIView>::adopted(newWithFrame(class_(), frame));
}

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

int UIView::tag() const {
  static SEL selector = sel_registerName("tag");
  return static_cast<int>(objc::send<NSInteger>(object_, selector));
}

void UIView::setTag(int tag) const {
  static SEL selector = sel_registerName("setTag:");
  objc::send<void>(object_, selector, static_cast<NSInteger>(tag));
}

void UIView::addSubview(const Strong<UIView>& view) const {
  static SEL selector = sel_registerName("addSubview:");
  objc::send<void>(object_, selector, view.get());
}

void UIView::removeFromSuperview() const {
  static SEL selector = sel_registerName("removeFromSuperview");
  objc::send<void>(object_, selector);
}
