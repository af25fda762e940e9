/*
 * Paints a table row in two passes around its subviews. The background pass lays down the
 * selection gradient or the background colour and then the accessory symbol, so subviews can cover
 * both; the overlay pass adds the separator last, so nothing in the row hides it.
 */
#include "TableViewCellPainter.h"

#include "ButtonPainter.h"
#include "TableViewPainter.h"

#include "UIKit/UITableViewCell.h"

namespace {
// Measured from the row's right edge: in a row 320 wide the symbol is centred at x = 300.
constexpr CGFloat kAccessoryCentreFromRight = 20;
} // namespace

void TableViewCellPainter::paintBackground(Canvas& canvas, const UIView& view) const {
  const auto& cell = static_cast<const UITableViewCell&>(view);
  CGRect r = localBounds(view);
  if (cell.isSelected()) {
    canvas.fillRectGradient(r, {{0, rgb255(5, 140, 245)}, {1, rgb255(1, 93, 230)}});
  } else {
    fillBackgroundColor(canvas, view);
  }
  if (cell.accessoryView() || cell.isEditing()) {
    return;
  }
  CGPoint centre{r.size.width - kAccessoryCentreFromRight, r.size.height / 2};
  switch (cell.accessoryType()) {
  case UITableViewCellAccessoryCheckmark:
    paintCheckmark(canvas, centre, cell.isSelected() ? RGBA{1, 1, 1, 1} : rgb255(50, 79, 133));
    break;
  case UITableViewCellAccessoryDisclosureIndicator:
    canvas.strokePolyline(
        {{centre.x - 3, centre.y - 6}, {centre.x + 3, centre.y}, {centre.x - 3, centre.y + 6}}, 3,
        cell.isSelected() ? RGBA{1, 1, 1, 1} : rgb255(128, 128, 128));
    break;
  case UITableViewCellAccessoryDetailDisclosureButton:
    // The box is 30 wide around the centre and as high as the row: with the centre at 300 it spans
    // x 285 to 315.
    ButtonPainter::paintDetailDisclosure(canvas, CGRectMake(centre.x - 15, 0, 30, r.size.height),
                                         false);
    break;
  default:
    break;
  }
}

void TableViewCellPainter::paintOverlay(Canvas& canvas, const UIView& view) const {
  CGRect r = localBounds(view);
  // The line lies inside the row's bottom edge: in a row 44 high it covers y 43 to 44.
  canvas.fillRect(CGRectMake(0, r.size.height - TableViewPainter::kSeparatorWidth, r.size.width,
                             TableViewPainter::kSeparatorWidth),
                  TableViewPainter::separatorColor());
}

void TableViewCellPainter::paintCheckmark(Canvas& canvas, CGPoint c, RGBA color) {
  canvas.strokePolyline({{c.x - 7, c.y + 0.5}, {c.x - 2.5, c.y + 5.5}, {c.x + 7, c.y - 7}}, 3.2,
                        color);
}
