/*
 * Supplies the default painting steps and the helpers that the painters of single view classes
 * build on.
 */
#include "ViewKindPainter.h"

#include "UIKit/UIColor.h"
#include "UIKit/UIView.h"

void ViewKindPainter::paintBackground(Canvas& canvas, const UIView& view) const {
  fillBackgroundColor(canvas, view);
}

bool ViewKindPainter::clipsSubviews(const UIView& view) const {
  return view.clipsToBounds();
}

void ViewKindPainter::fillBackgroundColor(Canvas& canvas, const UIView& view) {
  if (const auto& color = view.backgroundColor()) {
    // A pattern image is painted whatever the alpha.
    if (color->patternImage() || color->alpha() > 0) {
      canvas.fillRectWithColor(localBounds(view), *color);
    }
  }
}

CGRect ViewKindPainter::localBounds(const UIView& view) {
  // Takes only the size, so a scrolled bounds origin does not shift the rectangle.
  return {{0, 0}, view.frame().size};
}
