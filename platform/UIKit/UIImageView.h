// Shows an image stretched to fill its bounds.
#pragma once

#include "UIKit/UIView.h"

class UIImage;

class UIImageView : public UIView {
  OBJC_CLASS_INTERFACE(UIImageView)

public:
  // Stretching is the one mode and it has no setter, so a caller that must keep the picture's
  // proportions gives the view a frame of the same proportions.
  enum class ContentMode { ScaleToFill };

  explicit UIImageView(CGRect frame = {});

  const Ref<UIImage>& image() const { return _image; }
  void setImage(Ref<UIImage> image) { _image = std::move(image); }
  ContentMode contentMode() const { return _contentMode; }

private:
  Ref<UIImage> _image;
  ContentMode _contentMode = ContentMode::ScaleToFill;
};
