// An image view: its background colour, then its image stretched over its bounds. The
// picture is decoded here, when it is drawn.
#pragma once

#include "ViewKindPainter.h"

class ImageViewPainter : public ViewKindPainter {
public:
  void paintBackground(Canvas& canvas, const UIView& view) const override;
};
