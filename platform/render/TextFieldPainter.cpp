/*
 * Draws a text field back to front: light lower edge, white box, inner shadow, outline, then the
 * text or placeholder.
 */
#include "TextFieldPainter.h"

#include "TextPainter.h"

#include "UIKit/UITextField.h"

void TextFieldPainter::paintBackground(Canvas& canvas, const UIView& view) const {
  const auto& field = static_cast<const UITextField&>(view);
  CGRect r = localBounds(view);
  constexpr CGFloat kRadius = 4;
  // Shifted down by 1, so only a thin translucent edge still shows once the white box covers the
  // rest.
  canvas.fillRoundedRect(CGRectMake(0, 1, r.size.width, r.size.height), kRadius, {1, 1, 1, 0.35});
  canvas.fillRoundedRect(r, kRadius, {1, 1, 1, 1});
  {
    // The clip keeps the square-cornered gradient inside the rounded corners; it is confined to
    // this block.
    Canvas::State state(canvas);
    canvas.clipRoundedRect(r, kRadius);
    canvas.fillRectGradient(CGRectMake(0, 0, r.size.width, 5),
                            {{0, {0, 0, 0, 0.3}}, {1, {0, 0, 0, 0}}});
  }
  canvas.strokeRoundedRect(r, kRadius, 1, {0, 0, 0, 0.6});
  TextPainter::Style style;
  style.size = 17;
  CGRect text = CGRectMake(7, 0, r.size.width - 14, r.size.height);
  if (!field.text().empty()) {
    style.color = {0, 0, 0, 1};
    TextPainter::draw(canvas, field.text(), text, style);
  } else {
    style.color = {0.7, 0.7, 0.7, 1};
    TextPainter::draw(canvas, field.placeholder(), text, style);
  }
}
