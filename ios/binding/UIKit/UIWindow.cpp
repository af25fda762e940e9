#include "UIWindow.h"

Class UIWindow::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UIWindow"));
  return cls;
}

Strong<UIWindow> UIWindow::create(CGRect frame) {
  return Strong<UIWindow>::adopted(newWithFrame(class_(), frame));
}

void UIWindow::makeKeyAndVisible() const {
  static SEL selector = sel_registerName("makeKeyAndVisible");
  objc::send<void>(object_, selector);
}
