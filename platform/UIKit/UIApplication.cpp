/*
 * Holds the process-wide application pointer without owning it; the key window is looked up
 * through UIWindow.
 */
#include "UIApplication.h"

#include "UIWindow.h"

OBJC_CLASS_IMPLEMENTATION(UIApplication, NSObject)

namespace {
UIApplication*& sharedSlot() {
  static UIApplication* application = nullptr;
  return application;
}
} // namespace

UIApplication::~UIApplication() {
  // Destroying an application object that is not the shared one leaves the slot alone.
  if (sharedSlot() == this) {
    sharedSlot() = nullptr;
  }
}

UIApplication* UIApplication::sharedApplication() {
  return sharedSlot();
}

void UIApplication::setSharedApplication(UIApplication* application) {
  sharedSlot() = application;
}

Strong<UIWindow> UIApplication::keyWindow() const {
  return UIWindow::keyWindow();
}
