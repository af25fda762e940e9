// A plain table's section header: the grey-blue gradient bar with a darker line at its top
// and bottom; its label draws the white bold title with its shadow.
#pragma once

#include "ViewKindPainter.h"

class TableHeaderPainter : public ViewKindPainter {
public:
  void paintBackground(Canvas& canvas, const UIView& view) const override;
};
