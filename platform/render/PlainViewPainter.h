// A plain view: its background colour; the plain view that serves as the image picker's
// navigation bar gets the bar's look.
#pragma once

#include "ViewKindPainter.h"

class PlainViewPainter : public ViewKindPainter {
public:
  void paintBackground(Canvas& canvas, const UIView& view) const override;
};
