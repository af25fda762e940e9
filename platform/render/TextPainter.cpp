/*
 * Shapes text with pango, either to draw it in a rectangle or to report its size. Both paths build
 * their layout in makeLayout, so a measured size rests on the same font and hinting settings as
 * the drawn text. Drawing then limits width and height before it reads the extents, because
 * wrapping and ellipsis decide the height used for centring.
 */
#include "TextPainter.h"

#include "FontChain.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct LayoutDeleter {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using Layout = std::unique_ptr<PangoLayout, LayoutDeleter>;

Layout makeLayout(Canvas& canvas, const std::string& text, const TextPainter::Style& style) {
  PangoContext* context = pango_font_map_create_context(FontChain::fontMapFor(text));
  // Points are user units: one pango point per point, scaled like everything else.
  pango_cairo_context_set_resolution(context, 72);
  // A fixed language, not the machine's locale, picks among the faces.
  pango_context_set_language(context, pango_language_from_string("en"));
  cairo_font_options_t* options = cairo_font_options_create();
  // Without hinting, glyph shapes and advances are not rounded to the pixel grid, so line widths
  // stay proportional at different canvas scales.
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_cairo_update_context(canvas.cairo(), context);

  Layout layout(pango_layout_new(context));
  // The layout holds its own reference to the context, so only the creator's reference is dropped
  // here.
  g_object_unref(context);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, FontChain::families());
  pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), font);
  pango_font_description_free(font);
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  return layout;
}

} // namespace

// npos is the largest size_t, so std::min keeps the earliest break found. "ab\r\ncd" gives "ab"
// with more set, and so does "ab\n", where nothing follows the break.
std::string TextPainter::firstLine(const std::string& text, bool* more) {
  std::size_t end = text.find_first_of("\n\r");
  for (const char* separator : {"\u2028", "\u2029"}) {
    end = std::min(end, text.find(separator));
  }
  if (more != nullptr) {
    *more = end != std::string::npos;
  }
  return end == std::string::npos ? text : text.substr(0, end);
}

void TextPainter::draw(Canvas& canvas, const std::string& text, CGRect rect, const Style& style) {
  // A fully transparent text colour also skips the shadow.
  if (text.empty() || rect.size.width <= 0 || rect.size.height <= 0 || style.color.a <= 0) {
    return;
  }
  bool more = false;
  Layout layout = makeLayout(canvas, style.lines == 1 ? firstLine(text, &more) : text, style);
  PangoLayout* l = layout.get();
  // The layout never saw the text after the break, so pango would not mark it as cut; the ellipsis
  // is added by hand.
  if (more) {
    std::string shown = std::string(pango_layout_get_text(l)) + "\u2026";
    pango_layout_set_text(l, shown.data(), static_cast<int>(shown.size()));
  }
  pango_layout_set_width(l, static_cast<int>(rect.size.width * PANGO_SCALE));
  pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
  if (style.lines == 1) {
    pango_layout_set_height(l, -1); // one line
  } else {
    pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
    double height = rect.size.height;
    if (style.lines > 1) {
      PangoRectangle line;
      pango_layout_line_get_extents(pango_layout_get_line_readonly(l, 0), nullptr, &line);
      // The first line's height stands for every line: with 20-point lines and a limit of 2, a
      // rectangle 50 high allows 40, one 30 high allows 30.
      height = std::min(height, style.lines * static_cast<double>(line.height) / PANGO_SCALE);
    }
    pango_layout_set_height(l, static_cast<int>(height * PANGO_SCALE));
  }
  switch (style.alignment) {
  case Alignment::Left:
    pango_layout_set_alignment(l, PANGO_ALIGN_LEFT);
    break;
  case Alignment::Center:
    pango_layout_set_alignment(l, PANGO_ALIGN_CENTER);
    break;
  case Alignment::Right:
    pango_layout_set_alignment(l, PANGO_ALIGN_RIGHT);
    break;
  }
  PangoRectangle ink, logical;
  pango_layout_get_extents(l, &ink, &logical);
  double height = static_cast<double>(logical.height) / PANGO_SCALE;
  double x = rect.origin.x;
  // A 20-point layout in a 44-point rectangle starts 12 below its top; a layout taller than the
  // rectangle starts above it.
  double y = rect.origin.y + (rect.size.height - height) / 2;

  cairo_t* cr = canvas.cairo();
  if (style.shadow) {
    cairo_move_to(cr, x + style.shadow->dx, y + style.shadow->dy);
    canvas.setColor(style.shadow->color);
    pango_cairo_show_layout(cr, l);
  }
  cairo_move_to(cr, x, y);
  canvas.setColor(style.color);
  pango_cairo_show_layout(cr, l);
  // Drops the current point so that it cannot join the caller's next path.
  cairo_new_path(cr);
}

// No width is set, so nothing wraps or is ellipsized, and style.lines has no effect.
CGSize TextPainter::measure(Canvas& canvas, const std::string& text, const Style& style) {
  Layout layout = makeLayout(canvas, firstLine(text, nullptr), style);
  int width = 0, height = 0;
  pango_layout_get_size(layout.get(), &width, &height);
  return {static_cast<double>(width) / PANGO_SCALE, static_cast<double>(height) / PANGO_SCALE};
}
