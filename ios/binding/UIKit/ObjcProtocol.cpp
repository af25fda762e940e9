#include "ObjcProtocol.h"

#include "objc/NSObject.h"

id ObjcProtocol::protocolObject() const {
  // The protocol is a base beside NSObject in the adopting class: a cross-cast finds it.
  const auto* object = dynamic_cast<const NSObject*>(this);
  return object != nullptr ? object->object() : nullptr;
}
