// The device's NSData.
#pragma once

#include "objc/NSObject.h"

// Gives the bytes of a data object, to be read together with length, as no NUL need end them.
class NSData : public NSObject {
public:
  using NSObject::NSObject;

  const void* bytes() const;
  NSUInteger length() const;
};
