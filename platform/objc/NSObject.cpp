#include "NSObject.h"

#include "Foundation/NSString.h"

#include <fmt/format.h>

Class NSObject::class_() {
  static Class cls = objc_registerClass("NSObject", nullptr);
  return cls;
}
[[maybe_unused]] static const Class kRegisteredNSObject = NSObject::class_();

std::string NSObject::descriptionText() const {
  return fmt::format("<{}: {}>", class_getName(object_getClass(this)),
                     static_cast<const void*>(this));
}

Ref<NSString> NSObject::description() const {
  return NSStringFromUTF8(descriptionText());
}

bool NSObject::respondsToSelector(SEL sel) const {
  return class_respondsToSelector(object_getClass(this), sel);
}

namespace {
class NilObject final : public NSObject {
public:
  std::string descriptionText() const override { return "(null)"; }
};
} // namespace

const NSObject& NSObject::nil() {
  static const NilObject* instance = new NilObject;
  return *instance;
}
