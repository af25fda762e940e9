// The delete control of a row in editing: a red circle with a white bar, the bar turned
// upright while the row shows its "Delete" confirmation.
#pragma once

#include "ViewKindPainter.h"

class DeleteControlPainter : public ViewKindPainter {
public:
  void paintBackground(Canvas& canvas, const UIView& view) const override;
};
