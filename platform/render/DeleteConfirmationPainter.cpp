/*
 * Paints a glossy red button with its current title in bold white on top. The title goes last,
 * over the gradient and the one-point outline.
 */
#include "DeleteConfirmationPainter.h"

#include "TextPainter.h"

#include "UIKit/UIButton.h"

void DeleteConfirmationPainter::paintBackground(Canvas& canvas, const UIView& view) const {
  const auto& button = static_cast<const UIButton&>(view);
  CGRect r = localBounds(view);
  constexpr CGFloat kRadius = 5;
  bool pressed = button.isHighlighted();
  // Two stops share the offset 0.5, so the colour steps at mid-height instead of blending, which
  // makes the gloss. A pressed button takes a darker colour at each stop.
  canvas.fillRoundedRectGradient(r, kRadius,
                                 {{0, pressed ? rgb255(170, 30, 30) : rgb255(232, 96, 96)},
                                  {0.5, pressed ? rgb255(150, 10, 10) : rgb255(210, 40, 40)},
                                  {0.5, pressed ? rgb255(140, 0, 0) : rgb255(196, 16, 20)},
                                  {1, pressed ? rgb255(120, 0, 0) : rgb255(180, 10, 14)}});
  canvas.strokeRoundedRect(r, kRadius, 1, rgb255(110, 0, 0));
  TextPainter::Style style;
  style.size = 15;
  style.bold = true;
  style.color = {1, 1, 1, 1};
  style.alignment = TextPainter::Alignment::Center;
  style.shadow = TextPainter::Shadow{{0, 0, 0, 0.45}, 0, -1};
  TextPainter::draw(canvas, button.currentTitle(), r, style);
}
