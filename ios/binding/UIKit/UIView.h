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

  static Class class_();
  // initWithFrame:
  static Strong<UIView> create(CGRect frame = {});

  CGRect frame() const;
  void setFrame(CGRect frame) const;
  void setBackgroundColor(const Ref<UIColor>& color) const;
  int tag() const;
  void setTag(int tag) const;

  void addSubview(const Strong<UIView>& view) const;
  void removeFromSuperview() const;

protected:
  // alloc + initWithFrame: of a class, owned by the caller.
  static id newWithFrame(Class cls, CGRect frame);
};
