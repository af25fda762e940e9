/*
 * Paints an action sheet's backdrop: the dimming over the whole view, then a gradient panel whose
 * top edge follows the highest visible subview, finished with a dark and a light hairline.
 */
#include "ActionSheetPainter.h"

#include "UIKit/UILabel.h"

#include <algorithm>

CGRect ActionSheetPainter::sheetRect(const UIView& sheet) {
  CGRect bounds = localBounds(sheet);
  // With no visible part, top stays at the view's height and only the margin is left: in a
  // 480-point view the sheet runs from 472 to 480.
  CGFloat top = bounds.size.height;
  bool titled = false;
  for (const auto& part : sheet.subviews()) {
    if (!part->isHidden() && part->frame().origin.y < top) {
      top = part->frame().origin.y;
      titled = dynamic_cast<const UILabel*>(part.get()) != nullptr;
    }
  }
  // A title brings its own space; buttons get a margin above them.
  top = std::max<CGFloat>(0, titled ? top : top - kPadding);
  return CGRectMake(0, top, bounds.size.width, bounds.size.height - top);
}

void ActionSheetPainter::paintBackground(Canvas& canvas, const UIView& view) const {
  fillBackgroundColor(canvas, view); // the dimming
  CGRect sheet = sheetRect(view);
  canvas.fillRectGradient(sheet, {{0, rgb255(72, 80, 96, 0.96)},
                                  {0.15, rgb255(45, 51, 63, 0.97)},
                                  {1, rgb255(22, 25, 32, 0.98)}});
  canvas.fillRect(CGRectMake(0, sheet.origin.y, sheet.size.width, 1), {0, 0, 0, 0.8});
  canvas.fillRect(CGRectMake(0, sheet.origin.y + 1, sheet.size.width, 1), {1, 1, 1, 0.35});
}
