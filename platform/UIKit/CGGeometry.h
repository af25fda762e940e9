// Points, sizes and rectangles in points, as CoreGraphics has them.
#pragma once

using CGFloat = double;

struct CGPoint {
  CGFloat x = 0, y = 0;
  // Compares the doubles exactly, with no tolerance: a computed 0.1 + 0.2 does not equal 0.3.
  bool operator==(const CGPoint&) const = default;
};

struct CGSize {
  CGFloat width = 0, height = 0;
  bool operator==(const CGSize&) const = default;
};

struct CGRect {
  CGPoint origin;
  CGSize size;
  bool operator==(const CGRect&) const = default;
};

inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
  return {{x, y}, {width, height}};
}
inline CGPoint CGPointMake(CGFloat x, CGFloat y) {
  return {x, y};
}
inline CGSize CGSizeMake(CGFloat width, CGFloat height) {
  return {width, height};
}
// The left and top edges belong to the rectangle, the right and bottom ones do not: x from 0 with
// width 10 takes 0 and 9.5 but not 10. A point on the edge between two neighbours is thus in one
// only, and an empty rectangle contains nothing.
inline bool CGRectContainsPoint(const CGRect& r, const CGPoint& p) {
  return p.x >= r.origin.x && p.y >= r.origin.y && p.x < r.origin.x + r.size.width &&
         p.y < r.origin.y + r.size.height;
}
