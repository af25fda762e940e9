// Draws a view tree to a picture at the screen's scale, in the platform's look. Views hold
// state; the painters here read it and draw (platform/render/*Painter).
#pragma once

#include <string>

class UIView;
struct ImageBitmap;

class ScreenRenderer {
public:
  static constexpr int kScale = 2;

  // The tree under root (a window: 320 x 480 points) at scale 2, its frame's origin at the
  // picture's top left. Pictures in the tree are decoded here, as they are drawn.
  static ImageBitmap render(const UIView& root);

  // Renders the tree under root to a PNG file at scale 2; the file is replaced whole or not
  // at all. Answers false, with a reason, when it cannot be written.
  static bool writePNG(const UIView& root, const std::string& hostPath, std::string* error);
};
