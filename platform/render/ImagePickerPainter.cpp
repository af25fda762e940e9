/*
 * Draws the parts of the image picker that need more than a background colour: its top bar and its
 * photo buttons. The bar has no class of its own, so isNavigationBar() recognises it by its place
 * in the tree and its frame. A photo button is matched to its photo through its tag, which is the
 * index given to the picker for the thumbnail.
 */
#include "ImagePickerPainter.h"

#include "TextPainter.h"

#include "UIKit/UIButton.h"
#include "UIKit/UIImage.h"
#include "UIKit/internal/UIImagePickerView.h"

namespace {

constexpr CGFloat kThumbnailBorder = 1;

} // namespace

void ImagePickerPainter::paintBackground(Canvas& canvas, const UIView& view) const {
  fillBackgroundColor(canvas, view);
}

bool ImagePickerPainter::isNavigationBar(const UIView& view) {
  // All conditions must hold: a direct child of the picker, at its top, exactly kBarHeight high,
  // and of class UIView itself, so that a subclass such as a button is not taken for the bar.
  return dynamic_cast<const UIImagePickerView*>(view.superview()) != nullptr &&
         view.frame().origin.y == 0 && view.frame().size.height == kBarHeight &&
         view.runtimeClass() == UIView::class_();
}

void ImagePickerPainter::paintNavigationBar(Canvas& canvas, CGRect r) {
  // Two stops at 0.5 make a hard edge halfway down, 22 points into a 44-point bar.
  canvas.fillRectGradient(r, {{0, rgb255(176, 188, 205)},
                              {0.5, rgb255(135, 152, 177)},
                              {0.5, rgb255(124, 142, 168)},
                              {1, rgb255(109, 132, 162)}});
  canvas.fillRect(CGRectMake(r.origin.x, r.origin.y, r.size.width, 1), rgb255(205, 213, 223));
  canvas.fillRect(CGRectMake(r.origin.x, r.origin.y + r.size.height - 1, r.size.width, 1),
                  rgb255(45, 54, 66));
}

void ImagePickerPainter::paintPhotoButton(Canvas& canvas, const UIImagePickerView& picker,
                                          const UIButton& button, CGRect rect) {
  // The shape of the button tells the layout: 75 x 75 is a grid cell, while 320 x 57 exceeds 57 *
  // 1.5 = 85.5 and is a row, with a square of 53 points at its left.
  bool grid = rect.size.width <= rect.size.height * 1.5;
  CGRect square = grid ? rect
                       : CGRectMake(rect.origin.x + 4, rect.origin.y + 2, rect.size.height - 4,
                                    rect.size.height - 4);
  if (canvas.isClippedOut(rect)) {
    return; // scrolled off the screen: its photo is not even looked at
  }
  if (!grid) {
    fillBackgroundColor(canvas, button);
  }
  // This grey stays visible when the tag is negative or the picker has no thumbnail.
  canvas.fillRect(square, rgb255(230, 230, 230));
  // Checked before the cast, which would turn a negative tag into a huge index.
  if (button.tag() >= 0) {
    if (auto thumbnail = picker.thumbnail(static_cast<std::size_t>(button.tag()))) {
      canvas.drawBitmap(thumbnail, square);
    }
  }
  canvas.strokeRoundedRect(square, 0, kThumbnailBorder, {0, 0, 0, 0.15});
  if (button.isHighlighted()) {
    canvas.fillRect(square, {0, 0, 0, 0.35});
  }
  if (!grid) {
    TextPainter::Style style;
    style.size = 17;
    style.bold = true;
    style.color = {0, 0, 0, 1};
    CGFloat x = square.origin.x + square.size.width + 10;
    TextPainter::draw(canvas, button.currentTitle(),
                      CGRectMake(x, rect.origin.y, rect.size.width - x - 10, rect.size.height),
                      style);
  }
}
