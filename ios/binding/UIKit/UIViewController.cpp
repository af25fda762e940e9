#include "UIViewController.h"

#include "UIScreen.h"

Class UIViewController::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UIViewController"));
  return cls;
}

Strong<UIView> UIViewController::view() const {
  static SEL selector = sel_registerName("view");
  return Strong<UIView>::retained(objc::send<id>(object_, selector));
}

void UIViewController::setView(const Strong<UIView>& view) const {
  static SEL selector = sel_registerName("setView:");
  objc::send<void>(object_, selector, view.get());
}

void UIViewController::loadView() {
  // What UIKit's does without a nib; sending loadView could reach an override of it again.
  setView(UIView::create(UIScreen::mainScreen()->applicationFrame()));
}

void UIViewController::presentModalViewControllerAnimated(
    const Strong<UIViewController>& controller, bool animated) const {
  static SEL selector = sel_registerName("presentModalViewController:animated:");
  objc::send<void>(object_, selector, controller.get(), static_cast<BOOL>(animated));
}

void UIViewController::dismissModalViewControllerAnimated(bool animated) const {
  static SEL selector = sel_registerName("dismissModalViewControllerAnimated:");
  objc::send<void>(object_, selector, static_cast<BOOL>(animated));
}
