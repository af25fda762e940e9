/*
 * Lays photo buttons out in a scrolling grid and caches their thumbnails. Cell positions are
 * computed unscrolled from the index, and layout subtracts _gridOffset, so adding, removing or
 * scrolling just marks the view for layout. Thumbnails are made on request from the controller's
 * photo paths.
 */
#include "UIImagePickerView.h"

#include "Foundation/NSString.h"
#include "UIKit/ImageResampler.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImagePickerController.h"

#include <algorithm>
#include <cmath>

OBJC_CLASS_IMPLEMENTATION(UIImagePickerView, UIView)
OBJC_LAYOUT_METHOD(UIImagePickerView)

UIImagePickerView::UIImagePickerView(CGRect frame, UIImagePickerController* controller)
    : UIView(frame), _controller(controller) {
  setClipsToBounds(true);
}

void UIImagePickerView::addPhotoButton(const Strong<UIButton>& button) {
  button->setFrame(thumbnailFrame(_photoButtons.size()));
  addSubview(button);
  _photoButtons.push_back(button.get());
  setNeedsLayout();
}

void UIImagePickerView::willRemoveSubview(UIView* view) {
  // Drops the plain pointer before it can dangle; later photos move up a cell at the next layout.
  _photoButtons.erase(std::remove(_photoButtons.begin(), _photoButtons.end(), view),
                      _photoButtons.end());
  setNeedsLayout();
}

// Index 5 is column 1, row 1: x is 4 + 79 = 83 and y is 44 + 4 + 79 = 127.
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
  // With 100 photos the last row starts at 48 + 79 * 24 = 1944 and ends, with spacing, at 2023, so
  // a view 480 high scrolls up to 1543. A grid that fits gives 0.
  return std::max<CGFloat>(0, bottom - _frame.size.height);
}

void UIImagePickerView::scrollBy(CGFloat dy) {
  CGFloat offset = _gridOffset + dy;
  // Clamping would let a NaN through, and it would then stick in every later sum, so it resets to
  // 0.
  _gridOffset = std::isnan(offset) ? 0 : std::clamp<CGFloat>(offset, 0, maximumGridOffset());
  setNeedsLayout();
  layoutIfNeeded();
}

void UIImagePickerView::layoutSubviewsImplementation() {
  UIView::layoutSubviewsImplementation();
  // The limit may have dropped since the last scroll, through removed photos or a taller frame.
  _gridOffset = std::min(_gridOffset, maximumGridOffset());
  for (std::size_t i = 0; i < _photoButtons.size(); ++i) {
    CGRect frame = thumbnailFrame(i);
    frame.origin.y -= _gridOffset;
    _photoButtons[i]->setFrame(frame);
  }
}

std::shared_ptr<const ImageBitmap> UIImagePickerView::thumbnail(std::size_t index) const {
  if (auto it = _thumbnails.find(index); it != _thumbnails.end()) {
    return it->second;
  }
  if (_controller == nullptr || index >= _controller->photos().size()) {
    return nullptr;
  }
  // The photo's pixels are held only while its thumbnail is made.
  std::shared_ptr<const ImageBitmap> made;
  if (auto image = UIImage::imageWithContentsOfFile(
          NSString::stringWithUTF8String(_controller->photos()[index]))) {
    if (auto pixels = image->bitmap()) {
      made = ImageResampler::centredSquare(*pixels, kThumbnailPixels);
    }
  }
  // Evicts the thumbnail made earliest, even if it was drawn recently; map and queue must change
  // together.
  if (_thumbnailOrder.size() == kThumbnailsKept) {
    _thumbnails.erase(_thumbnailOrder.front());
    _thumbnailOrder.pop_front();
  }
  // A failed decode is stored as nullptr too, so it isn't retried on each draw while the entry is
  // kept.
  _thumbnails.emplace(index, made);
  _thumbnailOrder.push_back(index);
  return made;
}
