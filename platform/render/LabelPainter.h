// A label: its background colour, then its text in its colour, size, weight and alignment,
// centred vertically. Labels of headers, bars and dialogs carry those places' text shadow.
#pragma once

#include "TextPainter.h"
#include "ViewKindPainter.h"

class UILabel;

class LabelPainter : public ViewKindPainter {
public:
  void paintBackground(Canvas& canvas, const UIView& view) const override;

  // The label's text style where it stands in the tree.
  static TextPainter::Style styleOf(const UILabel& label);
  // Draws text in rect: on more lines when rect has room for them, else on one line at a
  // smaller size when that makes it fit (down to three quarters), else cut short.
  static void drawFitting(Canvas& canvas, const std::string& text, CGRect rect,
                          TextPainter::Style style);
};
