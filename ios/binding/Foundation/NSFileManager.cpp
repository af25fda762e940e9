/*
 * Lists folders through the device's shared file manager.
 */
#include "NSFileManager.h"

#include "NSArray.h"
#include "NSString.h"

Ref<NSFileManager> NSFileManager::defaultManager() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("NSFileManager"));
  static SEL selector = sel_registerName("defaultManager");
  // The manager is shared, so the reference taken here balances the release when the Ref goes.
  return Ref<NSFileManager>::retained(objc::send<id>(cls, selector));
}

Ref<NSArray> NSFileManager::contentsOfDirectoryAtPathError(const Ref<NSString>& path,
                                                           std::nullptr_t) const {
  static SEL selector = sel_registerName("contentsOfDirectoryAtPath:error:");
  // The cast matters: send builds the function type from its argument types, and the error
  // parameter is a pointer.
  return Ref<NSArray>::retained(
      objc::send<id>(object_, selector, path.get(), static_cast<id*>(nullptr)));
}
