/*
 * Turns shapes given in points into cairo calls: a drawing method lays a path, sets a colour or
 * pattern as the source, then fills or strokes, which uses the path up. The transform, clip,
 * source and line settings live in the cairo context, so what one call leaves there the next one
 * meets. Pictures reach the context as cairo surfaces asked of SurfaceCache, each wrapped in a
 * pattern whose matrix maps points to surface pixels. The static surfaceOf makes such a surface
 * from plain RGBA bytes.
 */
#include "Canvas.h"

#include "SurfaceCache.h"

#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"

#include <algorithm>
#include <cmath>

// Cairo intersects the new clip with the current one, so clips only ever shrink; to widen one
// again, hold a Canvas::State around the call.
void Canvas::clip(CGRect rect) {
  cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  cairo_clip(cr_);
}

void Canvas::clipRoundedRect(CGRect rect, CGFloat radius) {
  roundedRectPath(rect, radius);
  cairo_clip(cr_);
}

// Cairo keeps its clip in device space, so replacing the transform does not move it.
void Canvas::resetToScreen() {
  cairo_identity_matrix(cr_);
  cairo_scale(cr_, scale_, scale_);
}

void Canvas::roundedRectPath(CGRect rect, CGFloat radius) {
  double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
  // A radius over half the shorter side would make the corner arcs overlap: a 100 by 20 rect with
  // radius 50 gets 10, a pill.
  double r = std::clamp<double>(radius, 0, std::min(w, h) / 2);
  // Without a new sub-path, cairo_arc would first draw a line from any current point. The arcs run
  // clockwise from the top right, and cairo joins them with the straight edges.
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr_);
}

void Canvas::fillRect(CGRect rect, RGBA color) {
  cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  setColor(color);
  cairo_fill(cr_);
}

void Canvas::fillRectWithColor(CGRect rect, const UIColor& color) {
  const auto& pattern = color.patternImage();
  if (!pattern) {
    fillRect(rect, {color.red(), color.green(), color.blue(), color.alpha()});
    return;
  }
  auto bitmap = pattern->bitmap();
  auto surface = bitmap ? SurfaceCache::surfaceOf(bitmap, bitmap->width, bitmap->height) : nullptr;
  if (!surface) {
    return;
  }
  cairo_pattern_t* tile = cairo_pattern_create_for_surface(surface.get());
  cairo_pattern_set_extend(tile, CAIRO_EXTEND_REPEAT);
  // A tile of pixelWidth / scale points; whole pixel steps stay crisp.
  double pixelsPerPoint = pattern->scale() > 0 ? pattern->scale() : 1;
  // A pattern matrix maps user space to the pattern, the reverse of a drawing transform: at image
  // scale 2, 64 pixels span 32 points.
  cairo_matrix_t matrix;
  cairo_matrix_init_scale(&matrix, pixelsPerPoint, pixelsPerPoint);
  cairo_pattern_set_matrix(tile, &matrix);
  // Screen pixels per image pixel: scale 2 with a 1x image gives 2, so nearest repeats pixels
  // evenly; scale 1 with a 2x image gives 0.5, which needs smoothing.
  double steps = scale_ / pixelsPerPoint;
  cairo_pattern_set_filter(tile,
                           steps == std::floor(steps) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  cairo_set_source(cr_, tile);
  cairo_fill(cr_);
  cairo_pattern_destroy(tile);
}

void Canvas::fillRoundedRect(CGRect rect, CGFloat radius, RGBA color) {
  roundedRectPath(rect, radius);
  setColor(color);
  cairo_fill(cr_);
}

void Canvas::setVerticalGradient(CGRect rect, std::initializer_list<GradientStop> stops) {
  cairo_pattern_t* gradient =
      cairo_pattern_create_linear(0, rect.origin.y, 0, rect.origin.y + rect.size.height);
  for (const auto& stop : stops) {
    cairo_pattern_add_color_stop_rgba(gradient, stop.offset, stop.color.r, stop.color.g,
                                      stop.color.b, stop.color.a);
  }
  cairo_set_source(cr_, gradient);
  // The context holds its own reference to the source, so this drops only ours.
  cairo_pattern_destroy(gradient);
}

void Canvas::fillRoundedRectGradient(CGRect rect, CGFloat radius,
                                     std::initializer_list<GradientStop> stops) {
  roundedRectPath(rect, radius);
  setVerticalGradient(rect, stops);
  cairo_fill(cr_);
}

void Canvas::fillRectGradient(CGRect rect, std::initializer_list<GradientStop> stops) {
  cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  setVerticalGradient(rect, stops);
  cairo_fill(cr_);
}

void Canvas::strokeRoundedRect(CGRect rect, CGFloat radius, CGFloat width, RGBA color) {
  // Inset by half the line so the stroke stays inside rect.
  double inset = width / 2;
  // With width 2 and radius 10 the path runs 1 point inside with radius 9, so the outer edge of
  // the line has radius 10 again.
  roundedRectPath(CGRectMake(rect.origin.x + inset, rect.origin.y + inset, rect.size.width - width,
                             rect.size.height - width),
                  radius - inset);
  cairo_set_line_width(cr_, width);
  setColor(color);
  cairo_stroke(cr_);
}

void Canvas::fillCircle(CGPoint centre, CGFloat radius, RGBA color) {
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, centre.x, centre.y, radius, 0, 2 * M_PI);
  setColor(color);
  cairo_fill(cr_);
}

void Canvas::fillCircleGradient(CGPoint centre, CGFloat radius, RGBA top, RGBA bottom) {
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, centre.x, centre.y, radius, 0, 2 * M_PI);
  setVerticalGradient(CGRectMake(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius),
                      {{0, top}, {1, bottom}});
  cairo_fill(cr_);
}

// The line is centred on the radius, not inset as in strokeRoundedRect: radius 10 and width 2
// cover 9 to 11.
void Canvas::strokeCircle(CGPoint centre, CGFloat radius, CGFloat width, RGBA color) {
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, centre.x, centre.y, radius, 0, 2 * M_PI);
  cairo_set_line_width(cr_, width);
  setColor(color);
  cairo_stroke(cr_);
}

void Canvas::strokeLine(CGPoint from, CGPoint to, CGFloat width, RGBA color) {
  cairo_move_to(cr_, from.x, from.y);
  cairo_line_to(cr_, to.x, to.y);
  cairo_set_line_width(cr_, width);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  setColor(color);
  cairo_stroke(cr_);
}

void Canvas::strokePolyline(std::initializer_list<CGPoint> points, CGFloat width, RGBA color) {
  bool first = true;
  for (const auto& p : points) {
    if (first) {
      cairo_move_to(cr_, p.x, p.y);
      first = false;
    } else {
      cairo_line_to(cr_, p.x, p.y);
    }
  }
  cairo_set_line_width(cr_, width);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  setColor(color);
  cairo_stroke(cr_);
  // Cap and join stay set in the context, and strokeRoundedRect sets neither, so cairo's defaults
  // are put back.
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
}

void Canvas::drawBitmap(const std::shared_ptr<const ImageBitmap>& bitmap, CGRect rect) {
  if (bitmap == nullptr || rect.size.width <= 0 || rect.size.height <= 0) {
    return;
  }
  // A bitmap larger than the pixels it covers is drawn from a copy of that size: the surface
  // never takes more memory than the screen shows, however large the picture.
  double pixelsWide = rect.size.width, pixelsHigh = rect.size.height;
  cairo_user_to_device_distance(cr_, &pixelsWide, &pixelsHigh);
  // Rounds a part pixel up, ignores the sign a flipped transform gives, and stops at the bitmap's
  // own side: 50 points at scale 2 take 100 pixels of a 400-pixel side, but all of a 40-pixel one.
  auto fit = [](double pixels, std::uint32_t side) {
    return static_cast<std::uint32_t>(std::clamp<double>(std::ceil(std::abs(pixels)), 1, side));
  };
  std::uint32_t width = fit(pixelsWide, bitmap->width), height = fit(pixelsHigh, bitmap->height);
  auto surface = SurfaceCache::surfaceOf(bitmap, width, height);
  if (!surface) {
    return;
  }
  cairo_pattern_t* image = cairo_pattern_create_for_surface(surface.get());
  cairo_matrix_t matrix;
  cairo_matrix_init_scale(&matrix, width / rect.size.width, height / rect.size.height);
  // The translation applies before the scale: with x origin 10 and 100 pixels over 50 points, x =
  // 35 reads pixel 50.
  cairo_matrix_translate(&matrix, -rect.origin.x, -rect.origin.y);
  cairo_pattern_set_matrix(image, &matrix);
  cairo_pattern_set_filter(image, CAIRO_FILTER_GOOD);
  // Smoothing at the border samples beyond the surface; padding repeats the edge pixels there
  // instead of fading them into transparency.
  cairo_pattern_set_extend(image, CAIRO_EXTEND_PAD);
  cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  cairo_set_source(cr_, image);
  cairo_fill(cr_);
  cairo_pattern_destroy(image);
}

// The extents are the clip's bounding box in current user space, so a rect in the cut corner of a
// rounded clip still counts as visible. One that merely touches an edge is out.
bool Canvas::isClippedOut(CGRect rect) const {
  double x1, y1, x2, y2;
  cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
  return rect.origin.x >= x2 || rect.origin.y >= y2 || rect.origin.x + rect.size.width <= x1 ||
         rect.origin.y + rect.size.height <= y1;
}

std::shared_ptr<cairo_surface_t> Canvas::surfaceOf(const ImageBitmap& bitmap) {
  // The loop below trusts width and height, so the byte count must match exactly; starting from
  // size_t keeps the product from being computed in 32 bits.
  if (bitmap.width == 0 || bitmap.height == 0 ||
      bitmap.rgba.size() != std::size_t{4} * bitmap.width * bitmap.height) {
    return nullptr;
  }
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(bitmap.width), static_cast<int>(bitmap.height));
  // On failure cairo returns an error surface, not null, so the status is what tells.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  const std::uint8_t* in = bitmap.rgba.data();
  for (std::uint32_t y = 0; y < bitmap.height; ++y) {
    // Cairo may pad its rows, so each is found by stride, while the input is read on without gaps.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (std::uint32_t x = 0; x < bitmap.width; ++x, in += 4) {
      std::uint32_t a = in[3];
      // Rounds to nearest and never exceeds alpha, as premultiplied colour requires: 200 at alpha
      // 128 gives 100, and 255 gives 128.
      auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] =
          (a << 24) | (premultiply(in[0]) << 16) | (premultiply(in[1]) << 8) | premultiply(in[2]);
    }
  }
  // Cairo must be told of pixels written behind its back, as it had to be flushed before them.
  cairo_surface_mark_dirty(surface);
  return {surface, cairo_surface_destroy};
}
