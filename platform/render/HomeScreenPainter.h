// SpringBoard's home screen behind its banners: a wallpaper gradient, rows of rounded app
// icons with their names, and the dock.
#pragma once

#include "Canvas.h"

class HomeScreenPainter {
public:
  static void paint(Canvas& canvas, CGRect screen);
};
