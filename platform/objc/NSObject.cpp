#include "NSObject.h"

#include <fmt/format.h>

Class NSObject::class_() {
  // Registering on first call lets subclasses' static initializers in other source files run in
  // any order.
  static Class cls = objc_registerClass("NSObject", nullptr);
  return cls;
}
[[maybe_unused]] static const Class kRegisteredNSObject = NSObject::class_();

std::string NSObject::descriptionText() const {
  return fmt::format("<{}: {}>", class_getName(runtimeClass()), static_cast<const void*>(this));
}

bool NSObject::respondsToSelector(SEL sel) const {
  return class_respondsToSelector(runtimeClass(), sel);
}

namespace {
class NilObject final : public NSObject {
public:
  std::string descriptionText() const override { return "(null)"; }
};
} // namespace

const NSObject& NSObject::nil() {
  // Never deleted, so references to it stay valid during static destruction.
  static const NilObject* instance = new NilObject;
  return *instance;
}
