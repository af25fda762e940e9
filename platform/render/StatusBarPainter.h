// The status bar along the top 20 points: signal bars and "Carrier", the time, the battery.
// Black with white text on the home screen; the grey gradient with dark text in apps.
#pragma once

#include "Canvas.h"

class StatusBarPainter {
public:
  enum class Style { Default, Black };
  static constexpr CGFloat kHeight = 20;
  // A fixed time, so pictures of the same screen are the same.
  static constexpr const char* kTime = "9:41 AM";

  static void paint(Canvas& canvas, CGFloat width, Style style);
};
