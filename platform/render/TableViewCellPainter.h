// A row: white, or the blue selection gradient while selected; its accessory type (check
// mark, chevron, detail-disclosure button) when it has no accessory view and is not editing;
// its separator line at the bottom.
#pragma once

#include "ViewKindPainter.h"

class TableViewCellPainter : public ViewKindPainter {
public:
  void paintBackground(Canvas& canvas, const UIView& view) const override;
  void paintOverlay(Canvas& canvas, const UIView& view) const override;

  // The check mark, centred on centre.
  static void paintCheckmark(Canvas& canvas, CGPoint centre, RGBA color);
};
