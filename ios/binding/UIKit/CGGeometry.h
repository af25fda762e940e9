// Points, sizes and rectangles as the device's CoreGraphics has them: CGFloat is float on
// armv7 and double on arm64.
#pragma once

#if defined(__arm64__)
using CGFloat = double;
#else
using CGFloat = float;
#endif

struct CGPoint {
  CGFloat x = 0, y = 0;
};

struct CGSize {
  CGFloat width = 0, height = 0;
};

struct CGRect {
  CGPoint origin;
  CGSize size;
};

inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
  return {{x, y}, {width, height}};
}
