// As on the device, the runtime's root class gets its description string from Foundation,
// the layer that has strings.
#include "Foundation/NSString.h"
#include "objc/NSObject.h"

Ref<NSString> NSObject::description() const {
  return NSStringFromUTF8(descriptionText());
}
