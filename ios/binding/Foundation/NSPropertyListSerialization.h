// The device's NSPropertyListSerialization.
#pragma once

#include "objc/NSObject.h"

#include <optional>
#include <string>

class NSPropertyListSerialization : public NSObject {
public:
  using NSObject::NSObject;

  // The XML property-list bytes of plist; nothing when it is not a property list.
  static std::optional<std::string> dataWithPropertyList(const Ref<NSObject>& plist);
};
