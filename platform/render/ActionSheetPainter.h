// An action sheet: the screen dimmed behind it, and the dark translucent sheet rising from
// the bottom under its title and buttons.
#pragma once

#include "ViewKindPainter.h"

class ActionSheetPainter : public ViewKindPainter {
public:
  static constexpr CGFloat kPadding = 8;

  void paintBackground(Canvas& canvas, const UIView& view) const override;
  // The sheet itself: from just above its top-most part to the bottom of the view.
  static CGRect sheetRect(const UIView& sheet);
};
