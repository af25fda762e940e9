// Text in the system font, laid out with pango. The font is DejaVu Sans (fonts-dejavu-core),
// loaded from its files into a font map of its own, so a picture does not change with the
// machine's font configuration.
#pragma once

#include "Canvas.h"

#include <optional>
#include <string>

class TextPainter {
public:
  enum class Alignment { Left, Center, Right };

  struct Shadow {
    RGBA color;
    CGFloat dx = 0, dy = 1;
  };

  struct Style {
    CGFloat size = 17;
    bool bold = false;
    RGBA color;
    Alignment alignment = Alignment::Left;
    // More lines than one when the rectangle has room for them, broken at words.
    bool wraps = false;
    std::optional<Shadow> shadow;
  };

  // Draws text centred vertically in rect, cut short with "…" when it does not fit.
  static void draw(Canvas& canvas, const std::string& text, CGRect rect, const Style& style);
  // The size text takes on one line.
  static CGSize measure(Canvas& canvas, const std::string& text, const Style& style);
};
