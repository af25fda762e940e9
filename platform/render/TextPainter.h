// Text in the system font, laid out with pango in the faces of the font chain (FontChain), at
// the platform's point sizes.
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
    // The most lines, broken at words (0: as many as the rectangle holds). Text left over, a
    // line break's included, ends in "…".
    int lines = 1;
    std::optional<Shadow> shadow;
  };

  // Draws text centred vertically in rect, cut short at the tail with "…" when it does not fit
  // in its lines.
  static void draw(Canvas& canvas, const std::string& text, CGRect rect, const Style& style);
  // The size the text's first line takes, unbroken.
  static CGSize measure(Canvas& canvas, const std::string& text, const Style& style);
  // The text up to its first line break (LF, CR, U+2028, U+2029), and whether more followed.
  static std::string firstLine(const std::string& text, bool* more);
};
