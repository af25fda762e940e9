// Draws a view tree to a picture at the screen's scale.
#pragma once

#include <string>

class UIView;

class ScreenRenderer {
public:
  // Renders the tree under root (a window: 320 x 480 points) to a PNG file at scale 2.
  // Answers false, with a reason, when the file cannot be written.
  static bool writePNG(const UIView& root, const std::string& hostPath, std::string* error);
};
