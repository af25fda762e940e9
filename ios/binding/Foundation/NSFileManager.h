// The device's NSFileManager.
#pragma once

#include "objc/NSObject.h"

class NSString;

class NSFileManager : public NSObject {
public:
  using NSObject::NSObject;

  static Ref<NSFileManager> defaultManager();
  BOOL fileExistsAtPath(const Ref<NSString>& path) const;
};
