#include "UIImagePickerView.h"

#include "UIKit/UIButton.h"

#include <algorithm>
#include <cmath>

OBJC_CLASS_IMPLEMENTATION(UIImagePickerView, UIView)
OBJC_LAYOUT_METHOD(UIImagePickerView)

UIImagePickerView::UIImagePickerView(CGRect frame, UIImagePickerController* controller)
    : UIView(frame), _controller(controller) {
  setClipsToBounds(true);
}

void UIImagePickerView::addPhotoButton(const std::shared_ptr<UIButton>& button) {
  button->setFrame(thumbnailFrame(_photoButtons.size()));
  addSubview(button);
  _photoButtons.push_back(button.get());
  setNeedsLayout();
}

void UIImagePickerView::willRemoveSubview(UIView* view) {
  _photoButtons.erase(std::remove(_photoButtons.begin(), _photoButtons.end(), view),
                      _photoButtons.end());
  setNeedsLayout();
}

CGRect UIImagePickerView::thumbnailFrame(std::size_t index) {
  CGFloat step = kThumbnailSide + kSpacing;
  auto column = static_cast<CGFloat>(index % kColumns);
  auto row = static_cast<CGFloat>(index / kColumns);
  return CGRectMake(kSpacing + step * column, kBarHeight + kSpacing + step * row, kThumbnailSide,
                    kThumbnailSide);
}

CGFloat UIImagePickerView::maximumGridOffset() const {
  if (_photoButtons.empty()) {
    return 0;
  }
  CGRect last = thumbnailFrame(_photoButtons.size() - 1);
  CGFloat bottom = last.origin.y + last.size.height + kSpacing;
  return std::max<CGFloat>(0, bottom - _frame.size.height);
}

void UIImagePickerView::scrollBy(CGFloat dy) {
  CGFloat offset = _gridOffset + dy;
  _gridOffset = std::isnan(offset) ? 0 : std::clamp<CGFloat>(offset, 0, maximumGridOffset());
  setNeedsLayout();
  layoutIfNeeded();
}

void UIImagePickerView::layoutSubviewsImplementation() {
  UIView::layoutSubviewsImplementation();
  _gridOffset = std::min(_gridOffset, maximumGridOffset());
  for (std::size_t i = 0; i < _photoButtons.size(); ++i) {
    CGRect frame = thumbnailFrame(i);
    frame.origin.y -= _gridOffset;
    _photoButtons[i]->setFrame(frame);
  }
}
