// The device's NSIndexPath, as UIKit's table views use it: a section and a row.
#pragma once

#include "objc/NSObject.h"

class NSIndexPath : public NSObject {
public:
  using NSObject::NSObject;

  static Class class_();
  static Ref<NSIndexPath> indexPathForRowInSection(int row, int section);

  int section() const;
  int row() const;
};
