// A view whose content is larger than its frame and moves under it: the bounds' origin is the
// content offset, so subviews sit in content coordinates.
#pragma once

#include "UIKit/UIView.h"

class UIScrollView : public UIView {
  OBJC_CLASS_INTERFACE(UIScrollView)

public:
  explicit UIScrollView(CGRect frame = {});

  CGRect bounds() const override { return {_contentOffset, _frame.size}; }
  CGPoint contentOffset() const { return _contentOffset; }
  // Clamped to the content: 0 to max(0, content size - frame size) on each axis.
  virtual void setContentOffset(CGPoint offset);
  void setContentOffsetAnimated(CGPoint offset, bool /*animated*/) { setContentOffset(offset); }
  CGSize contentSize() const { return _contentSize; }
  // Keeps the offset within the new content.
  void setContentSize(CGSize size);

protected:
  CGFloat maximumContentOffsetY() const;

  CGPoint _contentOffset;
  CGSize _contentSize;
};
