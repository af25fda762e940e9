// A plain table: white, its cells and headers clipped to it, and the separator lines of
// rows that would follow the last one down to its bottom edge, as the platform draws them.
#pragma once

#include "ViewKindPainter.h"

class TableViewPainter : public ViewKindPainter {
public:
  static constexpr CGFloat kSeparatorWidth = 1;
  static RGBA separatorColor() { return rgb255(224, 224, 224); }

  void paintBackground(Canvas& canvas, const UIView& view) const override;
  void paintContent(Canvas& canvas, const UIView& view) const override;
  bool clipsSubviews(const UIView& /*view*/) const override { return true; }
};
