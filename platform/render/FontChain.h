// The faces text is drawn in, loaded from the files of Debian's font packages (never from the
// machine's font configuration), so a picture is the same on every machine: Nimbus Sans
// (fonts-urw-base35, drawn after Helvetica, the platform's own sans-serif) first, then the
// faces that fill in what it lacks: DejaVu Sans for symbols and other Latin, Greek and Cyrillic,
// Noto for Hebrew, Arabic, Thai, Chinese, Japanese and Korean, and Noto Color Emoji.
#pragma once

#include <string>
#include <string_view>
#include <vector>

typedef struct _PangoFontMap PangoFontMap;

class FontChain {
public:
  // The font map to draw this text with: of the chain's first faces alone (Nimbus Sans and
  // DejaVu Sans) when they hold every character of it and the ellipsis, else of the whole
  // chain, which they head either way, so the text is drawn the same. Reading the eleven other
  // files (the CJK collections' character sets above all) was most of the time of a process's
  // first picture, and most text needs none of them. The machine's own fonts only when none
  // load.
  static PangoFontMap* fontMapFor(std::string_view text);
  // The chain's families in order, as a pango family list.
  static const char* families();
  // The chain's files that did not load (missing or unreadable).
  static std::vector<std::string> missingFiles();
};
