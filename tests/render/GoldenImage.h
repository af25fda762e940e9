// Golden pictures under tests/render/golden/: a rendered picture matches when few pixels
// differ by more than a small step in any channel (fonts and antialiasing may shift by a
// shade). VANTREL_UPDATE_GOLDEN=1 writes the picture as the new golden instead:
//   VANTREL_UPDATE_GOLDEN=1 ctest --test-dir build -R Render
#pragma once

#include "UIKit/UIImage.h"

#include <gtest/gtest.h>
#include <string>

class GoldenImage {
public:
  static constexpr int kChannelTolerance = 24;
  static constexpr double kDifferingFraction = 0.002;

  // On a mismatch the picture is written to <build>/render-actual/<name>.png.
  static ::testing::AssertionResult matches(const std::string& name, const ImageBitmap& actual);
  static std::string goldenPath(const std::string& name);
};
