// The base of the protocol interfaces. A delegate is an object of an app class made at run
// time: UIKit is handed its Objective-C object, the one its NSObject base holds.
#pragma once

#include "objc/runtime.h"

class ObjcProtocol {
public:
  virtual ~ObjcProtocol() = default;

  // The adopting object's Objective-C object; nil when it is no NSObject.
  id protocolObject() const;
};
