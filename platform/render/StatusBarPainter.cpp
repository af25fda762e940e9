/*
 * Draws a status bar whose content is fixed. The style is settled first, as a background, an ink
 * colour and an optional text shadow for the parts that follow.
 */
#include "StatusBarPainter.h"

#include "TextPainter.h"

void StatusBarPainter::paint(Canvas& canvas, CGFloat width, Style style) {
  CGRect bar = CGRectMake(0, 0, width, kHeight);
  RGBA ink;
  std::optional<TextPainter::Shadow> shadow;
  if (style == Style::Black) {
    canvas.fillRect(bar, {0, 0, 0, 1});
    ink = {1, 1, 1, 1};
  } else {
    canvas.fillRectGradient(bar, {{0, rgb255(222, 226, 232)}, {1, rgb255(163, 172, 186)}});
    canvas.fillRect(CGRectMake(0, kHeight - 1, width, 1), rgb255(120, 128, 140));
    ink = rgb255(30, 30, 30);
    shadow = TextPainter::Shadow{{1, 1, 1, 0.5}, 0, 1};
  }
  // Five signal bars, rising.
  for (int i = 0; i < 5; ++i) {
    CGFloat h = 4 + 2 * i;
    // The bars share the base line y 14 and are 4, 6, 8, 10 and 12 high. The last ends at x 24,
    // before the text at 28.
    canvas.fillRect(CGRectMake(5 + i * 4, 14 - h, 3, h), ink);
  }
  TextPainter::Style text;
  text.size = 13;
  text.color = ink;
  text.shadow = shadow;
  TextPainter::draw(canvas, "Carrier", CGRectMake(28, 0, 80, kHeight), text);
  // The same style object goes on to the time, keeping its size, ink and shadow.
  text.bold = true;
  text.alignment = TextPainter::Alignment::Center;
  TextPainter::draw(canvas, kTime, CGRectMake(width / 2 - 50, 0, 100, kHeight), text);
  // The battery: an outline, its cap and a full charge.
  CGRect body = CGRectMake(width - 31, 5, 23, 10);
  canvas.strokeRoundedRect(body, 2, 1, ink);
  canvas.fillRect(CGRectMake(body.origin.x + 23, 8, 2, 4), ink);
  // The charge is inset by 2 on each side: 23 - 4 = 19 wide and 10 - 4 = 6 high.
  canvas.fillRect(CGRectMake(body.origin.x + 2, 7, 19, 6), ink);
}
