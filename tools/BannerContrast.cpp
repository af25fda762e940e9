/*
 * Measures contrast between a text colour and what lies behind the banner. The constructor does
 * the pixel work once, blending the picture's top band over the background and keeping one average
 * per row and one for the band; average() and worstRow() only compare against those. There is
 * always at least one row, which worstRow() relies on.
 */
#include "BannerContrast.h"

#include <algorithm>
#include <cmath>

double BannerContrast::luminance(Colour colour) {
  auto linear = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

double BannerContrast::ratio(Colour a, Colour b) {
  double la = luminance(a), lb = luminance(b);
  // Sorting the luminances makes the order of the arguments irrelevant. White on black gives 1.05
  // / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

BannerContrast::BannerContrast(const ImageBitmap* picture, Colour background)
    : _average(background) {
  if (picture == nullptr || picture->width == 0 || picture->height == 0) {
    _rows.push_back(background);
    return;
  }
  // A picture of 1000 rows gives 1000 * 40 / 500 = 80. Subtracting 1e-9 keeps a rounding error
  // just above a whole number from adding a row.
  auto band = static_cast<std::uint32_t>(
      std::ceil(picture->height * (kBannerHeight / kPictureHeight) - 1e-9));
  band = std::clamp<std::uint32_t>(band, 1, picture->height);
  Colour total{0, 0, 0};
  for (std::uint32_t y = 0; y < band; ++y) {
    Colour row{0, 0, 0};
    const std::uint8_t* pixel = picture->rgba.data() + std::size_t{4} * picture->width * y;
    for (std::uint32_t x = 0; x < picture->width; ++x, pixel += 4) {
      // Straight alpha: what is transparent shows the background colour.
      double alpha = pixel[3] / 255.0;
      row.r += alpha * pixel[0] / 255.0 + (1 - alpha) * background.r;
      row.g += alpha * pixel[1] / 255.0 + (1 - alpha) * background.g;
      row.b += alpha * pixel[2] / 255.0 + (1 - alpha) * background.b;
    }
    row = {row.r / picture->width, row.g / picture->width, row.b / picture->width};
    total = {total.r + row.r, total.g + row.g, total.b + row.b};
    _rows.push_back(row);
  }
  _average = {total.r / band, total.g / band, total.b / band};
}

double BannerContrast::average(Colour text) const {
  return ratio(text, _average);
}

BannerContrast::Row BannerContrast::worstRow(Colour text) const {
  Row worst{0, ratio(text, _rows.front())};
  for (std::uint32_t y = 1; y < _rows.size(); ++y) {
    // The strict comparison keeps the topmost of equal rows.
    if (double r = ratio(text, _rows[y]); r < worst.ratio) {
      worst = {y, r};
    }
  }
  return worst;
}
