// A text field: white, lightly rounded, with an inner shadow; its text in black, or its
// placeholder in grey.
#pragma once

#include "ViewKindPainter.h"

class TextFieldPainter : public ViewKindPainter {
public:
  void paintBackground(Canvas& canvas, const UIView& view) const override;
};
