// The finger of a desktop window's mouse: touches reach the view under the pointer, a drag
// that starts on a slider moves its thumb, and one that starts elsewhere on a table view
// scrolls it (vertical) or swipes across the row (horizontal), cancelling the touch.
#pragma once

#include "UIKit/CGGeometry.h"
#include "UIKit/NSIndexPath.h"

#include <memory>

class NSObject;
class UIWindow;

class UITouchGesture {
public:
  // A drag shorter than this (points) is still a touch.
  static constexpr CGFloat kSlop = 8;

  // Points are in the window's coordinates.
  void began(UIWindow& window, CGPoint point);
  void moved(CGPoint point);
  void ended(CGPoint point);
  bool isDown() const { return _down; }

private:
  enum class Mode { Touch, Scroll, Swiped };

  std::weak_ptr<NSObject> _view;  // the touched view
  std::weak_ptr<NSObject> _table; // the table view a drag would move, if any
  Ref<NSIndexPath> _row;          // the row under the finger at first
  CGPoint _start, _last;
  Mode _mode = Mode::Touch;
  bool _down = false;
};
