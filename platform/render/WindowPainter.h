// The window: in SpringBoard the home screen and the black status bar; in an app its
// background and the grey status bar. Its subviews draw over them.
#pragma once

#include "ViewKindPainter.h"

class WindowPainter : public ViewKindPainter {
public:
  void paintBackground(Canvas& canvas, const UIView& view) const override;

  // SpringBoard's window: the application is SpringBoard, or the window holds one of
  // SpringBoard's views (its classes start with "SB").
  static bool isSpringBoardWindow(const UIView& window);
};
