// What the event script's `layout` command does to a view tree; the device has no such call.
#pragma once

#include "UIKit/UIView.h"

class UIViewTestApi {
public:
  explicit UIViewTestApi(UIView& view) : _view(view) {}

  // Marks the whole tree for layout, then lays it out.
  void layoutTreeAgain();

private:
  UIView& _view;
};
