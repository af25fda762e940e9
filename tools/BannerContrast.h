// How well the banner's text stands out from what shows behind it: the top band of the theme's
// picture (the banner is 40 points high; the picture is stretched over 500), laid over the
// theme's background colour. Contrast ratios as in WCAG 2: 1:1 to 21:1.
#pragma once

#include "UIKit/UIImage.h"

#include <cstdint>
#include <vector>

class BannerContrast {
public:
  struct Colour {
    double r, g, b; // sRGB, 0 to 1
  };
  struct Row {
    std::uint32_t index; // picture row
    double ratio;
  };

  static constexpr double kBannerHeight = 40;   // points
  static constexpr double kPictureHeight = 500; // points: the frame the banner gives the picture

  static double luminance(Colour colour);
  static double ratio(Colour a, Colour b);

  // No picture: only the background colour shows.
  BannerContrast(const ImageBitmap* picture, Colour background);

  // The text colour against the band's average colour.
  double average(Colour text) const;
  // The row of the band whose average colour stands out least from the text.
  Row worstRow(Colour text) const;

private:
  Colour _average;
  std::vector<Colour> _rows;
};
