// Draws a view and its subviews, back to front, each with the painter of its class.
#pragma once

#include "Canvas.h"

class UIView;
class ViewKindPainter;

class ViewPainter {
public:
  // The view at its frame's origin in the canvas's current coordinates; hidden views and
  // their subviews are left out.
  static void paint(Canvas& canvas, const UIView& view);

  // The painter for the view's runtime class, or for its nearest superclass that has one.
  static const ViewKindPainter& painterFor(const UIView& view);
};
