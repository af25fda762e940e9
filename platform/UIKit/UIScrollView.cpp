/*
 * Clips subviews to the frame and keeps the offset inside the content.
 */
#include "UIScrollView.h"

#include <algorithm>
#include <cmath>

OBJC_CLASS_IMPLEMENTATION(UIScrollView, UIView)

UIScrollView::UIScrollView(CGRect frame) : UIView(frame) {
  setClipsToBounds(true);
}

CGFloat UIScrollView::maximumContentOffsetY() const {
  return std::max<CGFloat>(0, _contentSize.height - _frame.size.height);
}

void UIScrollView::setContentOffset(CGPoint offset) {
  CGFloat maxX = std::max<CGFloat>(0, _contentSize.width - _frame.size.width);
  auto clamp = [](CGFloat v, CGFloat hi) {
    // std::clamp would let a NaN through.
    return std::isnan(v) ? 0 : std::clamp<CGFloat>(v, 0, hi);
  };
  _contentOffset = {clamp(offset.x, maxX), clamp(offset.y, maximumContentOffsetY())};
}

void UIScrollView::setContentSize(CGSize size) {
  _contentSize = size;
  // Clamps again: shrinking content from 1000 to 600 in a 460-high frame moves offset 540 to 140.
  setContentOffset(_contentOffset);
}
