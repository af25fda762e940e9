/*
 * Paints what lies beneath a window's subviews, choosing between two backdrops by the class names
 * of the running application and of the views in the window.
 */
#include "WindowPainter.h"

#include "HomeScreenPainter.h"
#include "StatusBarPainter.h"

#include "UIKit/UIApplication.h"
#include "UIKit/UIView.h"

#include <algorithm>
#include <string_view>

bool WindowPainter::isSpringBoardWindow(const UIView& window) {
  // With no shared application, or one of another class, the subviews decide.
  if (UIApplication* app = UIApplication::sharedApplication();
      app != nullptr && std::string_view(class_getName(object_getClass(app))) == "SpringBoard") {
    return true;
  }
  // Only direct subviews are looked at, not views deeper in the tree.
  return std::any_of(window.subviews().begin(), window.subviews().end(), [](const auto& view) {
    return std::string_view(class_getName(object_getClass(view.get()))).starts_with("SB");
  });
}

void WindowPainter::paintBackground(Canvas& canvas, const UIView& view) const {
  CGRect r = localBounds(view);
  if (isSpringBoardWindow(view)) {
    HomeScreenPainter::paint(canvas, r);
    // Painted after the home screen so that the bar lies on top of it.
    StatusBarPainter::paint(canvas, r.size.width, StatusBarPainter::Style::Black);
  } else {
    fillBackgroundColor(canvas, view);
    StatusBarPainter::paint(canvas, r.size.width, StatusBarPainter::Style::Default);
  }
}
