/*
 * Tracks the key window in one weak slot shared by all windows, and routes touches. While an alert
 * is the front-most subview, hit testing stays with it; otherwise the plain view search runs.
 */
#include "UIWindow.h"

#include "UIAlertView.h"
#include "UIColor.h"

OBJC_CLASS_IMPLEMENTATION(UIWindow, UIView)

namespace {
Weak<UIWindow>& keyWindowSlot() {
  static Weak<UIWindow> slot;
  return slot;
}
} // namespace

UIWindow::UIWindow(CGRect frame) : UIView(frame) {
  setBackgroundColor(UIColor::blackColor());
}

UIWindow::~UIWindow() = default;

void UIWindow::makeKeyAndVisible() {
  keyWindowSlot() = std::static_pointer_cast<UIWindow>(shared_from_this());
  setHidden(false);
  layoutIfNeeded();
}

bool UIWindow::isKeyWindow() const {
  return keyWindowSlot().lock().get() == this;
}

Strong<UIWindow> UIWindow::keyWindow() {
  return keyWindowSlot().lock();
}

UIView* UIWindow::hitTest(CGPoint point) {
  if (!_subviews.empty() && !isHidden()) {
    if (auto* alert = objectCast<UIAlertView>(_subviews.back().get());
        alert && !alert->isHidden()) {
      UIView* hit = alert->hitTest(alert->convertPointFromView(point, this));
      // A miss on the alert yields the window itself, so views behind it aren't searched.
      return hit != nullptr ? hit : this;
    }
  }
  return UIView::hitTest(point);
}
