// The device's UIView.
#pragma once

#include "UIKit/CGGeometry.h"
#include "objc/NSObject.h"

// A handle for placing and colouring device views, and the base of the label and image view
// handles.
class UIColor;

class UIView : public NSObject {
public:
  using NSObject::NSObject;

  CGRect frame() const;
  void setFrame(CGRect frame) const;
  void setBackgroundColor(const Ref<UIColor>& color) const;
};
