// The image picker's view: a grid of photo thumbnails under the navigation bar, and the
// move-and-scale step over it. The grid scrolls under the bar when it has more rows than fit;
// rows beyond the view are clipped and take no touches.
#pragma once

#include "UIKit/UIView.h"

#include <memory>
#include <vector>

class UIButton;
class UIImagePickerController;

class UIImagePickerView : public UIView {
  OBJC_CLASS_INTERFACE(UIImagePickerView)

public:
  static constexpr CGFloat kBarHeight = 44;
  static constexpr CGFloat kThumbnailSide = 75, kSpacing = 4;
  static constexpr int kColumns = 4;

  UIImagePickerView(CGRect frame, UIImagePickerController* controller);

  // nullptr once the controller has gone.
  UIImagePickerController* controller() const { return _controller; }
  void controllerWillGoAway() { _controller = nullptr; }

  // Adds a photo's button as the next cell of the grid. Add the photos before the bar, so the
  // grid slides under it.
  void addPhotoButton(const std::shared_ptr<UIButton>& button);
  // Where the grid puts its index-th photo, with the grid unscrolled.
  static CGRect thumbnailFrame(std::size_t index);

  // How far the grid has scrolled up under the bar; scrollBy clamps it to the grid.
  CGFloat gridOffset() const { return _gridOffset; }
  void scrollBy(CGFloat dy);
  CGFloat maximumGridOffset() const;

  void layoutSubviewsImplementation();

protected:
  void willRemoveSubview(UIView* view) override;

private:
  UIImagePickerController* _controller;
  std::vector<UIButton*> _photoButtons; // owned as subviews
  CGFloat _gridOffset = 0;
};
