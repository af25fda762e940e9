// SpringBoard's home screen behind its banners: a wallpaper gradient, rows of rounded app
// icons with their names, and the dock.
#pragma once

#include "Canvas.h"

#include <memory>

class HomeScreenPainter {
public:
  // Drawn once per process, size and icon of the installed app into a picture of its own,
  // which later screens copy: the home screen changes only when the app's icon does, and it is
  // most of the drawing of a SpringBoard shot. Drawn
  // directly where a copy would not give the same pixels (a transform other than the screen's
  // scale and whole-pixel moves, or a clip that cuts into it).
  static void paint(Canvas& canvas, CGRect screen);

private:
  static void draw(Canvas& canvas, CGRect screen, const std::shared_ptr<const ImageBitmap>& icon);
};
