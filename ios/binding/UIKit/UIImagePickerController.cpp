#include "UIImagePickerController.h"

#include "UIImagePickerControllerDelegate.h"

Class UIImagePickerController::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UIImagePickerController"));
  return cls;
}

Strong<UIImagePickerController> UIImagePickerController::create() {
  static SEL alloc = sel_registerName("alloc");
  static SEL init = sel_registerName("init");
  return Strong<UIImagePickerController>::adopted(
      objc::send<id>(objc::send<id>(class_(), alloc), init));
}

void UIImagePickerController::setDelegate(UIImagePickerControllerDelegate* delegate) const {
  static SEL selector = sel_registerName("setDelegate:");
  objc::send<void>(object_, selector, delegate != nullptr ? delegate->protocolObject() : nullptr);
}

void UIImagePickerController::setSourceType(UIImagePickerControllerSourceType sourceType) const {
  static SEL selector = sel_registerName("setSourceType:");
  objc::send<void>(object_, selector, static_cast<NSInteger>(sourceType));
}

void UIImagePickerController::setAllowsEditing(bool allowsEditing) const {
  static SEL selector = sel_registerName("setAllowsEditing:");
  objc::send<void>(object_, selector, static_cast<BOOL>(allowsEditing));
}
