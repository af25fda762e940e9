/*
 * Turns one mouse drag into touches on a view, a table scroll or a row swipe. The press records
 * the hit view and any table around it; moves go to the view until the drag reaches kSlop, when a
 * table takes over and the touch is cancelled. Views are held weakly, so one that disappears
 * during the drag is skipped.
 */
#include "UITouchGesture.h"

#include "UIKit/UISlider.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIWindow.h"
#include "simulator/UIScrollViewTestApi.h"
#include "simulator/UITableViewTestApi.h"

#include <cmath>
#include <string>

namespace {

template <class T> T* enclosing(UIView* view) {
  for (UIView* v = view; v != nullptr; v = v->superview()) {
    if (auto* t = dynamic_cast<T*>(v)) {
      return t;
    }
  }
  return nullptr;
}

template <class T> std::shared_ptr<T> locked(const std::weak_ptr<NSObject>& weak) {
  return std::dynamic_pointer_cast<T>(weak.lock());
}

} // namespace

void UITouchGesture::began(UIWindow& window, CGPoint point) {
  *this = UITouchGesture();
  UIView* hit = window.hitTest(point);
  if (hit == nullptr) {
    return;
  }
  std::shared_ptr<NSObject> keep = hit->shared_from_this();
  _down = true;
  _view = keep;
  _start = _last = point;
  // With no table recorded, moved stays in Touch mode, so a slider inside a table row keeps the
  // whole drag.
  if (enclosing<UISlider>(hit) == nullptr) {
    if (UITableView* table = enclosing<UITableView>(hit)) {
      _table = table->shared_from_this();
      _row = table->indexPathForRowAtPoint(table->convertPointFromView(point, nullptr));
    }
  }
  hit->touchesBegan(hit->convertPointFromView(point, nullptr));
}

void UITouchGesture::moved(CGPoint point) {
  if (!_down) {
    return;
  }
  CGFloat dx = point.x - _start.x, dy = point.y - _start.y;
  std::shared_ptr<UITableView> table = locked<UITableView>(_table);
  std::shared_ptr<UIView> view = locked<UIView>(_view);
  // A move of (5, 5) measures about 7.1 and is still a touch; (3, 8) measures about 8.5 and
  // scrolls, being mostly vertical.
  if (_mode == Mode::Touch && table && std::hypot(dx, dy) >= kSlop) {
    if (view) {
      view->touchesCancelled();
    }
    view.reset();
    _view.reset();
    if (std::fabs(dx) > std::fabs(dy)) {
      _mode = Mode::Swiped;
      std::string reason; // a row that cannot be deleted just does not swipe
      if (_row != nullptr) {
        UITableViewTestApi(*table).swipeRowAtIndexPath(_row, &reason);
      }
    } else {
      _mode = Mode::Scroll;
    }
  }
  if (_mode == Mode::Scroll && table) {
    // Moving the finger up from y = 100 to 90 adds 10 to the offset.
    UIScrollViewTestApi(*table).scrollBy(_last.y - point.y);
  } else if (_mode == Mode::Touch && view) {
    view->touchesMoved(view->convertPointFromView(point, nullptr));
  }
  _last = point;
}

void UITouchGesture::ended(CGPoint point) {
  if (!_down) {
    return;
  }
  // Locked before the reset below clears _view and _mode; the gesture is already idle when
  // touchesEnded runs.
  std::shared_ptr<UIView> view = _mode == Mode::Touch ? locked<UIView>(_view) : nullptr;
  *this = UITouchGesture();
  if (view) {
    view->touchesEnded(view->convertPointFromView(point, nullptr));
  }
}
