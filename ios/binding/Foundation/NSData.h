// The device's NSData.
#pragma once

#include "objc/NSObject.h"

class NSString;

class NSData : public NSObject {
public:
  using NSObject::NSObject;

  static Class class_();
  // The file's bytes, or nothing when it cannot be read.
  static Ref<NSData> dataWithContentsOfFile(const Ref<NSString>& path);

  const void* bytes() const;
  NSUInteger length() const;
  bool writeToFileAtomically(const Ref<NSString>& path, bool atomically) const;
};
