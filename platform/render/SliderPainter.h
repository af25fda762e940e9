// A slider: the track, its part left of the thumb in the minimum track tint (blue when none
// is set), and the white round thumb at the value.
#pragma once

#include "ViewKindPainter.h"

class SliderPainter : public ViewKindPainter {
public:
  void paintBackground(Canvas& canvas, const UIView& view) const override;
};
