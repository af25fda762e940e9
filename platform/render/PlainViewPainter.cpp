/*
 * Fills a view with its background colour, or with the bar's gradient when it is the picker's
 * navigation bar.
 */
#include "PlainViewPainter.h"

#include "ImagePickerPainter.h"

void PlainViewPainter::paintBackground(Canvas& canvas, const UIView& view) const {
  if (ImagePickerPainter::isNavigationBar(view)) {
    ImagePickerPainter::paintNavigationBar(canvas, localBounds(view));
  } else {
    fillBackgroundColor(canvas, view);
  }
}
