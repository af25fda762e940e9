// The device's NSArray.
#pragma once

#include "objc/NSObject.h"

#include <initializer_list>

// A typed handle that forwards to the device array; the Ref around it does the retaining and
// releasing.
class NSArray : public NSObject {
public:
  using NSObject::NSObject;

  static Ref<NSArray> arrayWithObjects(std::initializer_list<Ref<NSObject>> objects);
  BOOL containsObject(const Ref<NSObject>& object) const;
};
