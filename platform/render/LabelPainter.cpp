/*
 * Turns a label's properties into a text style and draws its text with it. styleOf covers what
 * follows from the label and its ancestors, and drawText adds the line limit and the shrinking.
 * Because the shadow depends on the ancestors, a label moved elsewhere in the tree can change its
 * look.
 */
#include "LabelPainter.h"

#include "ViewContext.h"

#include "UIKit/UIAlertView.h"
#include "UIKit/UIColor.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableViewHeaderFooterView.h"
#include "UIKit/internal/UIImagePickerView.h"
#include <algorithm>

namespace {
constexpr double kSmallestFactor = 0.75;
} // namespace

TextPainter::Style LabelPainter::styleOf(const UILabel& label) {
  TextPainter::Style style;
  style.size = label.fontSize();
  style.bold = label.isBold();
  // A label without a text colour keeps the style's default one.
  if (const auto& c = label.textColor()) {
    style.color = {c->red(), c->green(), c->blue(), c->alpha()};
  }
  switch (label.textAlignment()) {
  case UILabel::TextAlignment::Left:
    style.alignment = TextPainter::Alignment::Left;
    break;
  case UILabel::TextAlignment::Center:
    style.alignment = TextPainter::Alignment::Center;
    break;
  case UILabel::TextAlignment::Right:
    style.alignment = TextPainter::Alignment::Right;
    break;
  }
  // Light text on the platform's dark chrome is embossed with a dark shadow.
  if (ViewContext::enclosing<UITableViewHeaderFooterView>(label) != nullptr) {
    // A header is tested first, so it decides the shadow even when a dialog or picker encloses the
    // label too.
    style.shadow = TextPainter::Shadow{rgb255(0, 0, 0, 0.44), 0, 1};
  } else if (ViewContext::enclosing<UIAlertView>(label) != nullptr ||
             ViewContext::enclosing<UIImagePickerView>(label) != nullptr) {
    style.shadow = TextPainter::Shadow{rgb255(0, 0, 0, 0.5), 0, -1};
  }
  return style;
}

void LabelPainter::drawText(Canvas& canvas, const UILabel& label, CGRect rect) {
  TextPainter::Style style = styleOf(label);
  style.lines = label.numberOfLines();
  if (style.lines == 1 && label.adjustsFontSizeToFitWidth()) {
    CGFloat oneLine = TextPainter::measure(canvas, label.text(), style).width;
    if (oneLine > rect.size.width) {
      // The factor is below 1 here. Text 250 wide in a width of 200 is scaled by 0.8; text 400
      // wide would need 0.5 but stops at 0.75.
      style.size *= std::max(kSmallestFactor, rect.size.width / oneLine);
    }
  }
  TextPainter::draw(canvas, label.text(), rect, style);
}

void LabelPainter::paintBackground(Canvas& canvas, const UIView& view) const {
  fillBackgroundColor(canvas, view);
  const auto& label = static_cast<const UILabel&>(view);
  drawText(canvas, label, localBounds(view));
}
