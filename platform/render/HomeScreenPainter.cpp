/*
 * Paints the wallpaper, the icon grid and the dock of a home screen whose contents are fixed but
 * for one picture, the installed app's icon. paint() fetches that picture, then wholePixelPlace()
 * decides whether a ready surface can be copied pixel for pixel onto the canvas. If so, a surface
 * kept in statics under a mutex is refilled through draw() when its key has changed, and then
 * copied; if not, draw() works on the caller's canvas. Since draw() serves both ways, its result
 * may depend only on the screen, the scale and the icon, or the kept picture goes stale.
 */
#include "HomeScreenPainter.h"

#include "HomeScreenIcon.h"
#include "TextPainter.h"

#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace {

struct Icon {
  const char* name;
  const char* glyph;
  RGBA top, bottom, ink;
};

constexpr CGFloat kIconSide = 57, kIconRadius = 10;
// Columns step by 76 points, a 57-point icon and a 19-point gap, so the last icon ends at 301 on a
// 320-point screen.
constexpr CGFloat kColumns[] = {16, 92, 168, 244};
// The three rows start at 27, 115 and 203. A fourth would start at 291 and its name would end at
// 291 + 57 + 2 + 14 = 364, still above the dock.
constexpr CGFloat kFirstRow = 27, kRowStep = 88, kDockTop = 384;
// Where `vantrel-sim install` and the package put the app, and the grid entry its icon replaces.
constexpr const char* kInstalledBundle = "/Applications/Vantrel.app";
// Compared as text with the names in kGrid: if the two stop matching, no entry gets the app's
// picture.
constexpr const char* kInstalledName = "Vantrel";

// Laid out row by row, four to a row: entry 9, Vantrel, lands in column 9 % 4 = 1 and row 9 / 4 =
// 2, at (92, 203).
const std::array<Icon, 12> kGrid = {{
    {"Messages", "…", rgb255(120, 220, 100), rgb255(30, 150, 30), {1, 1, 1, 1}},
    {"Calendar", "18", rgb255(255, 255, 255), rgb255(220, 220, 220), rgb255(40, 40, 40)},
    {"Photos", "✿", rgb255(250, 250, 245), rgb255(215, 215, 205), rgb255(240, 170, 30)},
    {"Camera", "◉", rgb255(170, 175, 185), rgb255(80, 85, 95), {1, 1, 1, 1}},
    {"Weather", "☀", rgb255(90, 170, 250), rgb255(20, 90, 200), rgb255(255, 220, 60)},
    {"Clock", "◷", rgb255(70, 70, 70), rgb255(10, 10, 10), {1, 1, 1, 1}},
    {"Maps", "➤", rgb255(170, 230, 160), rgb255(80, 170, 200), {1, 1, 1, 1}},
    {"Notes", "✎", rgb255(255, 240, 150), rgb255(230, 200, 60), rgb255(120, 80, 20)},
    {"Settings", "⚙", rgb255(170, 175, 180), rgb255(90, 95, 100), rgb255(230, 230, 230)},
    {"Vantrel", "V", rgb255(190, 120, 240), rgb255(90, 30, 160), {1, 1, 1, 1}},
    {"App Store", "A", rgb255(110, 190, 250), rgb255(20, 100, 220), {1, 1, 1, 1}},
    {"Stocks", "↗", rgb255(60, 60, 60), rgb255(15, 15, 15), rgb255(120, 220, 120)},
}};

// The position here indexes kColumns directly, so a fifth entry would read past its end.
const std::array<Icon, 4> kDock = {{
    {"Phone", "✆", rgb255(120, 220, 100), rgb255(30, 150, 30), {1, 1, 1, 1}},
    {"Mail", "✉", rgb255(110, 190, 250), rgb255(20, 100, 220), {1, 1, 1, 1}},
    {"Safari", "✧", rgb255(230, 240, 255), rgb255(120, 170, 230), rgb255(30, 90, 200)},
    {"Music", "♫", rgb255(255, 170, 80), rgb255(230, 80, 20), {1, 1, 1, 1}},
}};

// The app's own picture in the rounded rectangle when it has one, else the placeholder: a
// gradient, its glyph and the gloss.
void paintIcon(Canvas& canvas, const Icon& icon, CGPoint origin,
               const std::shared_ptr<const ImageBitmap>& picture = nullptr) {
  CGRect r = CGRectMake(origin.x, origin.y, kIconSide, kIconSide);
  // The shadow goes first and 2 points lower, so that the icon covers all but its lower edge.
  canvas.fillRoundedRect(CGRectMake(r.origin.x, r.origin.y + 2, kIconSide, kIconSide), kIconRadius,
                         {0, 0, 0, 0.35});
  if (picture) {
    Canvas::State state(canvas);
    canvas.clipRoundedRect(r, kIconRadius);
    canvas.drawBitmap(picture, r);
  } else {
    canvas.fillRoundedRectGradient(r, kIconRadius, {{0, icon.top}, {1, icon.bottom}});
    TextPainter::Style glyph;
    glyph.size = 30;
    glyph.bold = true;
    glyph.color = icon.ink;
    glyph.alignment = TextPainter::Alignment::Center;
    TextPainter::draw(canvas, icon.glyph, r, glyph);
    // The gloss over the top half.
    Canvas::State state(canvas);
    canvas.clipRoundedRect(r, kIconRadius);
    // The shape reaches 10 points past each side and 30 above the icon, and the clip hides that
    // excess. What is left ends 58 - 30 = 28 points down, about half of 57, with a lower edge
    // curved by the radius of 28.
    canvas.fillRoundedRectGradient(CGRectMake(r.origin.x - 10, r.origin.y - 30, kIconSide + 20, 58),
                                   28, {{0, {1, 1, 1, 0.55}}, {1, {1, 1, 1, 0.12}}});
  }
  TextPainter::Style label;
  label.size = 11;
  label.bold = true;
  label.color = {1, 1, 1, 1};
  label.alignment = TextPainter::Alignment::Center;
  label.shadow = TextPainter::Shadow{{0, 0, 0, 0.8}, 0, 1};
  // The name's box is 77 points wide, wider than the icon and below it, so it has to be drawn
  // outside the clipped scopes above.
  TextPainter::draw(canvas, icon.name,
                    CGRectMake(r.origin.x - 10, r.origin.y + kIconSide + 2, kIconSide + 20, 14),
                    label);
}

// Where the screen's rectangle falls in device pixels, when the canvas only scales by its scale
// and moves by whole pixels, and nothing of it is clipped away.
std::optional<cairo_rectangle_int_t> wholePixelPlace(Canvas& canvas, CGRect screen) {
  cairo_t* cr = canvas.cairo();
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Only the origin needs the matrix; the size needs just the scale, as the test below refuses
  // rotation, skew and any other scale. At scale 2, a 320 x 480 screen at (0, 0) gives 640 x 960
  // at (0, 0), while an origin of 0.25 gives 0.5 and is refused.
  double x = screen.origin.x, y = screen.origin.y;
  cairo_user_to_device(cr, &x, &y);
  double width = screen.size.width * canvas.scale(), height = screen.size.height * canvas.scale();
  if (m.xx != canvas.scale() || m.yy != canvas.scale() || m.xy != 0 || m.yx != 0 ||
      x != std::floor(x) || y != std::floor(y) || width != std::floor(width) ||
      height != std::floor(height) || width < 1 || height < 1) {
    return std::nullopt;
  }
  cairo_rectangle_int_t place{static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                              static_cast<int>(height)};
  // The clip must be one rectangle holding the whole screen.
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
  // Cairo answers with an error status when the clip cannot be expressed as rectangles, as with a
  // rounded one; that counts as not whole.
  bool whole = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1;
  if (whole) {
    double cx = clip->rectangles[0].x, cy = clip->rectangles[0].y;
    double cw = clip->rectangles[0].width, ch = clip->rectangles[0].height;
    // Cairo lists clip rectangles in user space, so they are brought to device pixels before being
    // compared with place.
    cairo_user_to_device(cr, &cx, &cy);
    cairo_user_to_device_distance(cr, &cw, &ch);
    whole = cx <= place.x && cy <= place.y && cx + cw >= place.x + place.width &&
            cy + ch >= place.y + place.height;
  }
  cairo_rectangle_list_destroy(clip);
  return whole ? std::optional(place) : std::nullopt;
}

} // namespace

void HomeScreenPainter::paint(Canvas& canvas, CGRect screen) {
  std::shared_ptr<const ImageBitmap> icon = HomeScreenIcon::of(kInstalledBundle, canvas.scale());
  std::optional<cairo_rectangle_int_t> place = wholePixelPlace(canvas, screen);
  if (!place) {
    draw(canvas, screen, icon);
    return;
  }
  static std::mutex lock;
  static std::shared_ptr<cairo_surface_t> drawn;
  static CGRect drawnScreen;
  static CGFloat drawnScale = 0;
  // Held as an owner, not as a bare address: while it lives, no new bitmap can take its address
  // and pass for it in the comparison below.
  static std::shared_ptr<const ImageBitmap> drawnIcon;
  std::shared_ptr<cairo_surface_t> picture;
  {
    std::lock_guard<std::mutex> hold(lock);
    // The place is not part of the key: its size follows from screen and scale, and its position
    // matters only for the copy at the end.
    if (!drawn || drawnScale != canvas.scale() || drawnScreen != screen || drawnIcon != icon) {
      drawn.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, place->width, place->height),
                  cairo_surface_destroy);
      cairo_t* cr = cairo_create(drawn.get());
      cairo_scale(cr, canvas.scale(), canvas.scale());
      // The surface is only as large as the screen, so the screen's top left is moved to its pixel
      // (0, 0).
      cairo_translate(cr, -screen.origin.x, -screen.origin.y);
      {
        // The inner scope ends the Canvas before the context it draws on is destroyed.
        Canvas own(cr, canvas.scale());
        draw(own, screen, icon);
      }
      cairo_destroy(cr);
      cairo_surface_flush(drawn.get());
      drawnScreen = screen;
      drawnScale = canvas.scale();
      drawnIcon = icon;
    }
    // This second owner keeps the surface alive once the lock is released, even if another thread
    // puts a new one in drawn during the copy.
    picture = drawn;
  }
  cairo_t* cr = canvas.cairo();
  cairo_save(cr);
  // With the identity matrix one surface pixel falls on one device pixel, so nothing is scaled
  // again; place is already in device pixels. The caller's clip still applies.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, picture.get(), place->x, place->y);
  cairo_rectangle(cr, place->x, place->y, place->width, place->height);
  cairo_fill(cr);
  cairo_restore(cr);
}

void HomeScreenPainter::draw(Canvas& canvas, CGRect screen,
                             const std::shared_ptr<const ImageBitmap>& icon) {
  canvas.fillRectGradient(
      screen, {{0, rgb255(18, 42, 92)}, {0.55, rgb255(52, 38, 110)}, {1, rgb255(20, 14, 40)}});
  cairo_t* cr = canvas.cairo();
  cairo_pattern_t* glow = cairo_pattern_create_radial(220, 170, 0, 220, 170, 260);
  cairo_pattern_add_color_stop_rgba(glow, 0, 0.45, 0.65, 1, 0.35);
  // The same colour at zero opacity: the glow fades out at 260 points without shifting in hue.
  cairo_pattern_add_color_stop_rgba(glow, 1, 0.45, 0.65, 1, 0);
  cairo_rectangle(cr, screen.origin.x, screen.origin.y, screen.size.width, screen.size.height);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  // The context holds its own reference to its source, so only the local one is dropped here.
  cairo_pattern_destroy(glow);

  for (std::size_t i = 0; i < kGrid.size(); ++i) {
    paintIcon(canvas, kGrid[i],
              {kColumns[i % 4], kFirstRow + kRowStep * static_cast<CGFloat>(i / 4)},
              std::string_view(kGrid[i].name) == kInstalledName ? icon : nullptr);
  }
  // The dock: a glass shelf along the bottom.
  CGRect dock = CGRectMake(0, kDockTop, screen.size.width, screen.size.height - kDockTop);
  canvas.fillRectGradient(dock,
                          {{0, {1, 1, 1, 0.35}}, {0.3, {1, 1, 1, 0.18}}, {1, {0, 0, 0, 0.45}}});
  canvas.fillRect(CGRectMake(0, kDockTop, screen.size.width, 1), {1, 1, 1, 0.6});
  // Icons start at 396 and their names end at 396 + 57 + 2 + 14 = 469, inside a 480-point screen.
  // No picture is passed, so these are drawn as placeholders.
  for (std::size_t i = 0; i < kDock.size(); ++i) {
    paintIcon(canvas, kDock[i], {kColumns[i], kDockTop + 12});
  }
}
