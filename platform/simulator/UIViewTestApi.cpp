/*
 * Marks a view and all its descendants through an explicit stack, then lays out once from the
 * root.
 */
#include "UIViewTestApi.h"

#include <vector>

void UIViewTestApi::layoutTreeAgain() {
  std::vector<UIView*> stack{&_view};
  while (!stack.empty()) {
    UIView* v = stack.back();
    stack.pop_back();
    v->setNeedsLayout();
    for (const auto& child : v->subviews()) {
      stack.push_back(child.get());
    }
  }
  _view.layoutIfNeeded();
}
