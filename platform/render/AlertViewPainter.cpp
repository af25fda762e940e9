/*
 * Paints an alert's backdrop in layers, from the dimmed screen up to the box, its gloss and its
 * border. The dimming works in screen coordinates and the rest in the view's own, so the steps
 * that change transform or clip sit inside a Canvas::State. The border comes last so that the
 * gloss does not tint it.
 */
#include "AlertViewPainter.h"

#include "UIKit/UIView.h"

#include <cmath>

void AlertViewPainter::paintBackground(Canvas& canvas, const UIView& view) const {
  CGRect frame = view.frame();
  {
    // The screen behind: darker towards the edges, lightest around the alert.
    Canvas::State state(canvas);
    canvas.resetToScreen();
    cairo_t* cr = canvas.cairo();
    CGPoint c{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
    // Past the 300-point radius the gradient holds its last stop, so the far corners are an even
    // 0.7.
    cairo_pattern_t* dim = cairo_pattern_create_radial(c.x, c.y, 0, c.x, c.y, 300);
    cairo_pattern_add_color_stop_rgba(dim, 0, 0, 0, 0, 0.3);
    cairo_pattern_add_color_stop_rgba(dim, 1, 0, 0, 0, 0.7);
    cairo_set_source(cr, dim);
    cairo_paint(cr);
    cairo_pattern_destroy(dim);
  }
  CGRect r = localBounds(view);
  canvas.fillRoundedRect(CGRectMake(-1, 1, r.size.width + 2, r.size.height + 2), kRadius + 1,
                         {0, 0, 0, 0.45});
  canvas.fillRoundedRectGradient(r, kRadius,
                                 {{0, rgb255(40, 62, 112, 0.94)},
                                  {0.6, rgb255(11, 27, 70, 0.94)},
                                  {1, rgb255(4, 14, 48, 0.94)}});
  {
    // The gloss: a wide ellipse of light over the top of the box.
    Canvas::State state(canvas);
    canvas.clipRoundedRect(r, kRadius);
    cairo_t* cr = canvas.cairo();
    cairo_save(cr);
    // Puts the ellipse's lowest point 40 points down: for a 280-point box the radius is 252 and
    // the centre lies at -212.
    cairo_translate(cr, r.size.width / 2, -r.size.width * 0.9 + 40);
    cairo_scale(cr, 1.3, 1);
    cairo_arc(cr, 0, 0, r.size.width * 0.9, 0, 2 * M_PI);
    // The path keeps its shape after the restore, while the gradient and fill below work in
    // unscaled points again.
    cairo_restore(cr);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 0, 0, 40);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.32);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.08);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
  }
  canvas.strokeRoundedRect(r, kRadius, 2, {1, 1, 1, 0.85});
}
