// A cairo context in points with the shapes the iOS look is made of: rounded rectangles,
// vertical gradients, circles, images and tiled patterns. Painters draw through it.
#pragma once

#include "UIKit/CGGeometry.h"

#include <cairo.h>
#include <initializer_list>
#include <memory>

class UIColor;
struct ImageBitmap;

struct RGBA {
  double r = 0, g = 0, b = 0, a = 1;
  RGBA withAlpha(double alpha) const { return {r, g, b, alpha}; }
  // t of the way towards other (the alpha stays).
  RGBA mixedWith(RGBA other, double t) const {
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a};
  }
};

// 0-255 components, as colours are usually written down.
constexpr RGBA rgb255(int r, int g, int b, double a = 1) {
  return {r / 255.0, g / 255.0, b / 255.0, a};
}

struct GradientStop {
  double offset;
  RGBA color;
};

class Canvas {
public:
  // cr's user space must already be points (scaled by scale from device pixels).
  Canvas(cairo_t* cr, CGFloat scale) : cr_(cr), scale_(scale) {}

  cairo_t* cairo() const { return cr_; }
  CGFloat scale() const { return scale_; }

  // Keeps the transform and clip of the moment and puts them back when it goes.
  class State {
  public:
    explicit State(Canvas& canvas) : cr_(canvas.cr_) { cairo_save(cr_); }
    ~State() { cairo_restore(cr_); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

  private:
    cairo_t* cr_;
  };

  void translate(CGFloat x, CGFloat y) { cairo_translate(cr_, x, y); }
  void clip(CGRect rect);
  void clipRoundedRect(CGRect rect, CGFloat radius);
  // Back to the whole screen's coordinates (points), keeping the clip.
  void resetToScreen();

  void fillRect(CGRect rect, RGBA color);
  // A UIColor: its RGBA, or its pattern image tiled from the origin at the image's scale.
  void fillRectWithColor(CGRect rect, const UIColor& color);
  void fillRoundedRect(CGRect rect, CGFloat radius, RGBA color);
  void fillRoundedRectGradient(CGRect rect, CGFloat radius,
                               std::initializer_list<GradientStop> stops);
  void strokeRoundedRect(CGRect rect, CGFloat radius, CGFloat width, RGBA color);
  void fillRectGradient(CGRect rect, std::initializer_list<GradientStop> stops);
  void fillCircle(CGPoint centre, CGFloat radius, RGBA color);
  void fillCircleGradient(CGPoint centre, CGFloat radius, RGBA top, RGBA bottom);
  void strokeCircle(CGPoint centre, CGFloat radius, CGFloat width, RGBA color);
  void strokeLine(CGPoint from, CGPoint to, CGFloat width, RGBA color);
  // An open polyline with round joins and caps.
  void strokePolyline(std::initializer_list<CGPoint> points, CGFloat width, RGBA color);
  // The bitmap stretched over rect (its surface kept for the next drawing: see SurfaceCache).
  void drawBitmap(const std::shared_ptr<const ImageBitmap>& bitmap, CGRect rect);
  // Whether rect is wholly outside the current clip (nothing would show).
  bool isClippedOut(CGRect rect) const;

  void roundedRectPath(CGRect rect, CGFloat radius);
  void setColor(RGBA color) { cairo_set_source_rgba(cr_, color.r, color.g, color.b, color.a); }

  // A cairo image surface of the bitmap (premultiplied), or nullptr when it is empty.
  static std::shared_ptr<cairo_surface_t> surfaceOf(const ImageBitmap& bitmap);

private:
  void setVerticalGradient(CGRect rect, std::initializer_list<GradientStop> stops);

  cairo_t* cr_;
  CGFloat scale_;
};
