/*
 * Draws a round red control whose white bar shows whether its row is asking for confirmation. That
 * state is not stored here: each paint looks for it among the control's siblings.
 */
#include "DeleteControlPainter.h"

#include "UIKit/internal/UITableViewCellDeleteConfirmationControl.h"

#include <algorithm>

namespace {
bool rowIsConfirming(const UIView& control) {
  const UIView* cell = control.superview();
  if (cell == nullptr) {
    return false;
  }
  // Only direct children of the superview are searched, and a hidden confirmation control does not
  // count.
  return std::any_of(cell->subviews().begin(), cell->subviews().end(), [](const auto& v) {
    return dynamic_cast<const UITableViewCellDeleteConfirmationControl*>(v.get()) != nullptr &&
           !v->isHidden();
  });
}
} // namespace

void DeleteControlPainter::paintBackground(Canvas& canvas, const UIView& view) const {
  CGRect r = localBounds(view);
  CGPoint c{r.size.width / 2, r.size.height / 2};
  CGFloat radius = std::min(r.size.width, r.size.height) / 2 - 1;
  canvas.fillCircle({c.x, c.y + 1}, radius + 0.5, {0, 0, 0, 0.25});
  canvas.fillCircle(c, radius, {1, 1, 1, 1});
  canvas.fillCircleGradient(c, radius - 2, rgb255(240, 110, 110), rgb255(200, 20, 25));
  // In a 30 by 30 view radius is 14 and half is 7, so the bar is 14 long and 3 thick.
  CGFloat half = radius * 0.5;
  if (rowIsConfirming(view)) {
    canvas.fillRect(CGRectMake(c.x - 1.5, c.y - half, 3, 2 * half), {1, 1, 1, 1});
  } else {
    canvas.fillRect(CGRectMake(c.x - half, c.y - 1.5, 2 * half, 3), {1, 1, 1, 1});
  }
}
