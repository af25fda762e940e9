// The red "Delete" button that confirms a row's deletion.
#pragma once

#include "ViewKindPainter.h"

class DeleteConfirmationPainter : public ViewKindPainter {
public:
  void paintBackground(Canvas& canvas, const UIView& view) const override;
};
