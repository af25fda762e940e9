// The device's NSFileManager.
#pragma once

#include "objc/NSObject.h"

class NSArray;
class NSString;

class NSFileManager : public NSObject {
public:
  using NSObject::NSObject;

  static Ref<NSFileManager> defaultManager();
  // The names one level deep, or nothing when the folder cannot be listed; no error is taken.
  Ref<NSArray> contentsOfDirectoryAtPathError(const Ref<NSString>& path, std::nullptr_t) const;
};
