// How one class of view is drawn. The view painter finds the painter of a view's class (or of
// its nearest superclass that has one) and calls it around the view's subviews.
#pragma once

#include "Canvas.h"

class UIView;

class ViewKindPainter {
public:
  virtual ~ViewKindPainter() = default;

  // Before the subviews, in the view's coordinates (0, 0 is its top left). The default fills
  // the background colour.
  virtual void paintBackground(Canvas& canvas, const UIView& view) const;
  // Before the subviews, in the coordinates the subviews are placed in (a scroll view's
  // content offset applied).
  virtual void paintContent(Canvas& /*canvas*/, const UIView& /*view*/) const {}
  // After the subviews, in the view's coordinates.
  virtual void paintOverlay(Canvas& /*canvas*/, const UIView& /*view*/) const {}
  virtual bool clipsSubviews(const UIView& view) const;

  // Fills the view's background colour over its bounds, when it has one.
  static void fillBackgroundColor(Canvas& canvas, const UIView& view);
  static CGRect localBounds(const UIView& view);
};
