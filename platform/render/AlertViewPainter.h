// An alert: the screen darkened around it, then the glossy dark-blue box with its white
// border; its labels, text field and buttons draw themselves on it.
#pragma once

#include "ViewKindPainter.h"

class AlertViewPainter : public ViewKindPainter {
public:
  static constexpr CGFloat kRadius = 10;

  void paintBackground(Canvas& canvas, const UIView& view) const override;
};
