// Where a view stands in the tree: painters of buttons and labels take the look of the
// dialog, bar or row they belong to.
#pragma once

#include "UIKit/UIView.h"

class ViewContext {
public:
  // The nearest superview (not the view itself) that is a T, or nullptr.
  template <class T> static const T* enclosing(const UIView& view) {
    for (const UIView* v = view.superview(); v != nullptr; v = v->superview()) {
      if (const auto* found = dynamic_cast<const T*>(v)) {
        return found;
      }
    }
    return nullptr;
  }

  // The root of the tree the view belongs to.
  static const UIView& root(const UIView& view) {
    const UIView* v = &view;
    while (v->superview() != nullptr) {
      v = v->superview();
    }
    return *v;
  }
};
