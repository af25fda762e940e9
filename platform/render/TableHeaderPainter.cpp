/*
 * Paints a slightly see-through grey gradient, then one-point lines over its top and bottom edges,
 * inside the bounds.
 */
#include "TableHeaderPainter.h"

void TableHeaderPainter::paintBackground(Canvas& canvas, const UIView& view) const {
  CGRect r = localBounds(view);
  canvas.fillRectGradient(r, {{0, rgb255(144, 159, 170, 0.95)}, {1, rgb255(184, 193, 200, 0.95)}});
  canvas.fillRect(CGRectMake(0, 0, r.size.width, 1), rgb255(113, 125, 137));
  canvas.fillRect(CGRectMake(0, r.size.height - 1, r.size.width, 1), rgb255(151, 161, 169));
}
