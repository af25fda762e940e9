/*
 * Fills a plain table's background and continues the row separators through the empty space below
 * the last row.
 */
#include "TableViewPainter.h"

#include "UIKit/UIColor.h"
#include "UIKit/UITableView.h"

void TableViewPainter::paintBackground(Canvas& canvas, const UIView& view) const {
  if (view.backgroundColor()) {
    fillBackgroundColor(canvas, view);
  } else {
    canvas.fillRect(localBounds(view), {1, 1, 1, 1});
  }
}

void TableViewPainter::paintContent(Canvas& canvas, const UIView& view) const {
  const auto& table = static_cast<const UITableView&>(view);
  CGFloat end = table.contentSize().height;
  CGRect visible = table.bounds();
  CGFloat bottom = visible.origin.y + visible.size.height;
  // Here y is the bottom edge of an empty row, in content coordinates: with content ending at 100
  // and rows 44 high, the first line ends at 144.
  for (CGFloat y = end + UITableView::kRowHeight; y <= bottom + UITableView::kRowHeight;
       y += UITableView::kRowHeight) {
    canvas.fillRect(CGRectMake(0, y - kSeparatorWidth, visible.size.width, kSeparatorWidth),
                    separatorColor());
  }
}
