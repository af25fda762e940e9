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
  // The label's text in rect, as its lines allow: one-line text too wide for rect shrinks
  // (down to three quarters) only when the label adjusts its font size; what does not fit is
  // cut at the tail with "…".
  static void drawText(Canvas& canvas, const UILabel& label, CGRect rect);
};
