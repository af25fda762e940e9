/*
 * Keeps a tree of views and runs layout, coordinate conversion, hit testing and touch forwarding
 * over it. A parent holds strong references to its children and a child a plain pointer back, so
 * adding, removing and destroying must keep both sides in step. The order of _subviews is back to
 * front, which hit testing follows in reverse. Layout goes down from parent to child; unhandled
 * touches go up.
 */
#include "UIView.h"

#include "UIColor.h"

#include <algorithm>

OBJC_CLASS_IMPLEMENTATION(UIView, NSObject)
OBJC_LAYOUT_METHOD(UIView)

UIView::UIView(CGRect frame) : _frame(frame) {}

UIView::~UIView() {
  // A child can outlive its parent through another reference, so its back pointer is cleared.
  for (auto& view : _subviews) {
    view->_superview = nullptr;
  }
}

void UIView::setFrame(CGRect frame) {
  if (frame.size != _frame.size) {
    _needsLayout = true;
  }
  _frame = frame;
}

void UIView::addSubview(const Strong<UIView>& view) {
  if (!view || view.get() == this) {
    return;
  }
  // The argument may refer to an entry in the old parent's list, which removal erases, so a
  // separate reference is held.
  Strong<UIView> keep = view;
  keep->removeFromSuperview();
  _subviews.push_back(keep);
  keep->_superview = this;
  keep->_needsLayout = true;
  didAddSubview(keep.get());
}

void UIView::bringSubviewToFront(UIView* view) {
  auto it = std::find_if(_subviews.begin(), _subviews.end(),
                         [view](const auto& v) { return v.get() == view; });
  if (it != _subviews.end()) {
    std::rotate(it, it + 1, _subviews.end());
  }
}

void UIView::removeFromSuperview() {
  UIView* parent = _superview;
  if (parent == nullptr) {
    return;
  }
  // The caller may hold the last reference only through the superview: keep it alive.
  Strong<NSObject> keep = shared_from_this();
  parent->willRemoveSubview(this);
  auto& list = parent->_subviews;
  list.erase(
      std::remove_if(list.begin(), list.end(), [this](const auto& v) { return v.get() == this; }),
      list.end());
  _superview = nullptr;
}

UIWindow* UIView::window() const {
  return _superview != nullptr ? _superview->window() : nullptr;
}

void UIView::layoutSubviews() {
  static SEL sel = sel_registerName("layoutSubviews");
  objc_msgSend(this, sel);
}

void UIView::layoutIfNeeded() {
  Strong<NSObject> keep = shared_from_this();
  if (_needsLayout) {
    // Cleared first, so a layout request made during layout survives for the next pass.
    _needsLayout = false;
    layoutSubviews();
  }
  // Layout may add or remove subviews: walk a copy.
  std::vector<Strong<UIView>> children = _subviews;
  for (auto& child : children) {
    child->layoutIfNeeded();
  }
}

namespace {
// The receiver's bounds origin in its superview's coordinates.
CGPoint originInSuperview(const UIView* v) {
  // A frame at y = 20 with a bounds origin of y = 50, as when scrolled, gives -30.
  CGRect b = v->bounds();
  return {v->frame().origin.x - b.origin.x, v->frame().origin.y - b.origin.y};
}
} // namespace

CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const {
  CGPoint p = point;
  for (const UIView* v = this; v != nullptr; v = v->_superview) {
    if (v == view) {
      return p;
    }
    CGPoint o = originInSuperview(v);
    p.x += o.x;
    p.y += o.y;
  }
  if (view == nullptr) {
    return p;
  }
  // The target is not an ancestor, so p is now in root coordinates; the target's own origin there
  // is subtracted. Both must share a root.
  CGPoint back = view->convertPointToView({0, 0}, nullptr);
  return {p.x - back.x, p.y - back.y};
}

CGPoint UIView::convertPointFromView(CGPoint point, const UIView* view) const {
  CGPoint zero = convertPointToView({0, 0}, view);
  return {point.x - zero.x, point.y - zero.y};
}

bool UIView::pointInside(CGPoint point) const {
  return CGRectContainsPoint(bounds(), point);
}

UIView* UIView::hitTest(CGPoint point) {
  if (_hidden || !_userInteractionEnabled) {
    return nullptr;
  }
  bool inside = pointInside(point);
  // Without clipping, children outside the bounds can still be hit.
  if (!inside && _clipsToBounds) {
    return nullptr;
  }
  for (auto it = _subviews.rbegin(); it != _subviews.rend(); ++it) {
    UIView* child = it->get();
    CGPoint o = originInSuperview(child);
    if (UIView* hit = child->hitTest({point.x - o.x, point.y - o.y})) {
      return hit;
    }
  }
  return inside ? this : nullptr;
}

// A view that does not override this passes the touch up, with the point in the parent's
// coordinates.
void UIView::touchesBegan(CGPoint point) {
  if (_superview != nullptr) {
    _superview->touchesBegan(convertPointToView(point, _superview));
  }
}

void UIView::touchesMoved(CGPoint point) {
  if (_superview != nullptr) {
    _superview->touchesMoved(convertPointToView(point, _superview));
  }
}

void UIView::touchesEnded(CGPoint point) {
  if (_superview != nullptr) {
    _superview->touchesEnded(convertPointToView(point, _superview));
  }
}

void UIView::touchesCancelled() {
  if (_superview != nullptr) {
    _superview->touchesCancelled();
  }
}
