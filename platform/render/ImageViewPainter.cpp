#include "ImageViewPainter.h"

#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"

void ImageViewPainter::paintBackground(Canvas& canvas, const UIView& view) const {
  fillBackgroundColor(canvas, view);
  const auto& imageView = static_cast<const UIImageView&>(view);
  CGRect bounds = localBounds(view);
  // A picture wholly outside the clip (a banner clips its 500-point picture) is not decoded.
  if (!imageView.image() || canvas.isClippedOut(bounds)) {
    return;
  }
  if (auto bitmap = imageView.image()->bitmap()) {
    Canvas::State state(canvas);
    canvas.clip(bounds);
    canvas.drawBitmap(bitmap, bounds);
  }
}
