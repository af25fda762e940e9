// The image picker's view: a grid of photo thumbnails under the navigation bar, and the
// move-and-scale step over it. The grid scrolls under the bar when it has more rows than fit;
// rows beyond the view are clipped and take no touches. Each photo's thumbnail is made once,
// when it is first drawn, and kept for the session (the most recent ones, within a budget).
#pragma once

#include "UIKit/UIView.h"

#include <deque>
#include <map>
#include <memory>
#include <vector>

class UIButton;
class UIImagePickerController;
struct ImageBitmap;

class UIImagePickerView : public UIView {
  OBJC_CLASS_INTERFACE(UIImagePickerView)

public:
  static constexpr CGFloat kBarHeight = 44;
  static constexpr CGFloat kThumbnailSide = 75, kSpacing = 4;
  static constexpr int kColumns = 4;
  // Pixels on a side of a thumbnail: the grid's side at the screen's scale of 2.
  static constexpr std::uint32_t kThumbnailPixels = 150;
  // Thumbnails kept at once (about 90 KB each): some screens of the grid.
  static constexpr std::size_t kThumbnailsKept = 256;

  UIImagePickerView(CGRect frame, UIImagePickerController* controller);

  // nullptr once the controller has gone.
  UIImagePickerController* controller() const { return _controller; }
  void controllerWillGoAway() { _controller = nullptr; }

  // Adds a photo's button as the next cell of the grid. Add the photos before the bar, so the
  // grid slides under it.
  void addPhotoButton(const Strong<UIButton>& button);
  // Where the grid puts its index-th photo, with the grid unscrolled.
  static CGRect thumbnailFrame(std::size_t index);

  // How far the grid has scrolled up under the bar; scrollBy clamps it to the grid.
  CGFloat gridOffset() const { return _gridOffset; }
  void scrollBy(CGFloat dy);
  CGFloat maximumGridOffset() const;

  // The index-th photo's centred square at most kThumbnailPixels on a side, made from the
  // photo the first time it is asked for; nullptr when the photo does not decode.
  std::shared_ptr<const ImageBitmap> thumbnail(std::size_t index) const;
  // Whether the index-th photo's thumbnail has been made and is kept.
  bool hasThumbnail(std::size_t index) const { return _thumbnails.count(index) != 0; }

  void layoutSubviewsImplementation();

protected:
  void willRemoveSubview(UIView* view) override;

private:
  UIImagePickerController* _controller;
  std::vector<UIButton*> _photoButtons; // owned as subviews
  CGFloat _gridOffset = 0;
  // Drawing makes them, so they are kept even through a const view.
  mutable std::map<std::size_t, std::shared_ptr<const ImageBitmap>> _thumbnails;
  mutable std::deque<std::size_t> _thumbnailOrder; // oldest first
};
