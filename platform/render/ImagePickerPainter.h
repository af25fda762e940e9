// The image picker: white under its photo grid, its top bar as the platform's blue-grey
// navigation bar, and each photo on screen as its thumbnail (made once by the picker's view).
#pragma once

#include "ViewKindPainter.h"

class UIButton;
class UIImagePickerView;

class ImagePickerPainter : public ViewKindPainter {
public:
  static constexpr CGFloat kBarHeight = 44;

  void paintBackground(Canvas& canvas, const UIView& view) const override;

  // A photo button: the thumbnail filling it, or, on a wide button, the thumbnail at its
  // left and the file name beside it. Nothing at all when it is off the screen.
  static void paintPhotoButton(Canvas& canvas, const UIImagePickerView& picker,
                               const UIButton& button, CGRect rect);
  // The bar along the top of the picker (a plain view) is its navigation bar.
  static bool isNavigationBar(const UIView& view);
  // The navigation bar's gradient over rect.
  static void paintNavigationBar(Canvas& canvas, CGRect rect);
};
