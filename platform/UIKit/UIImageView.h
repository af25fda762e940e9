// Shows an image stretched to fill its bounds.
#pragma once

#include "UIKit/UIView.h"

class UIImage;

class UIImageView : public UIView {
  OBJC_CLASS_INTERFACE(UIImageView)

public:
  enum class ContentMode { ScaleToFill };

  explicit UIImageView(CGRect frame = {});

  const std::shared_ptr<const UIImage>& image() const { return _image; }
  void setImage(std::shared_ptr<const UIImage> image) { _image = std::move(image); }
  ContentMode contentMode() const { return _contentMode; }

private:
  // Shared and const: the view keeps the picture alive but cannot change it. Null until setImage
  // is called, and again after setImage(nullptr).
  std::shared_ptr<const UIImage> _image;
  // Has no setter, so stretching is the one mode.
  ContentMode _contentMode = ContentMode::ScaleToFill;
};
