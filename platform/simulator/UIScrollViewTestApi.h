// A vertical drag of a scroll view, which the device's scroll view has no method for: the event
// script, touch gestures and tests drive it through this.
#pragma once

#include "UIKit/UIScrollView.h"

class UIScrollViewTestApi {
public:
  explicit UIScrollViewTestApi(UIScrollView& scrollView) : _scrollView(scrollView) {}

  // Scrolls by dy points vertically (clamped), as a drag does.
  void scrollBy(CGFloat dy) {
    CGPoint offset = _scrollView.contentOffset();
    _scrollView.setContentOffset({offset.x, offset.y + dy});
  }

private:
  UIScrollView& _scrollView;
};
