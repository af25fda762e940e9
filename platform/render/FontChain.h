// The faces text is drawn in, loaded from the files of Debian's font packages (never from the
// machine's font configuration), so a picture is the same on every machine: Nimbus Sans
// (fonts-urw-base35, drawn after Helvetica, the platform's own sans-serif) first, then the
// faces that fill in what it lacks: DejaVu Sans for symbols and other Latin, Greek and Cyrillic,
// Noto for Hebrew, Arabic, Thai, Chinese, Japanese and Korean, and Noto Color Emoji.
#pragma once

#include <string>
#include <vector>

typedef struct _PangoFontMap PangoFontMap;

class FontChain {
public:
  // The font map of the chain's faces (the machine's own fonts only when none load).
  static PangoFontMap* fontMap();
  // The chain's families in order, as a pango family list.
  static const char* families();
  // The chain's files that did not load (missing or unreadable).
  static std::vector<std::string> missingFiles();
};
