/*
 * Passes file operations on to the device's file manager. The calls that can fail set up an
 * ErrorOut on the stack, give its pointer to the device as the error argument, and return the
 * device's answer. The error reaches the caller's reference as ErrorOut goes out of scope, so no
 * method copies it by hand.
 */
#include "NSFileManager.h"

#include "NSArray.h"
#include "NSDictionary.h"
#include "NSError.h"
#include "NSString.h"

namespace {

// Where the device writes an error, and its hand-over to the caller's out-parameter (the
// device's error is autoreleased).
class ErrorOut {
public:
  explicit ErrorOut(Ref<NSError>* error) : error_(error) {}
  // Runs after the return expression has been evaluated, so the message is already sent and value_
  // is final. The caller's reference is overwritten on success too: with no error written, value_
  // is still nil and replaces what was there.
  ~ErrorOut() {
    if (error_ != nullptr) {
      *error_ = Ref<NSError>::retained(value_);
    }
  }
  // nullptr when the caller wants no error: the device then makes none.
  id* pointer() { return error_ != nullptr ? &value_ : nullptr; }

private:
  Ref<NSError>* error_;
  // Must start as nil, since the device need not write to it when the call succeeds.
  id value_ = nullptr;
};

} // namespace

Class NSFileManager::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("NSFileManager"));
  return cls;
}

NSFileManager* NSFileManager::defaultManager() {
  static SEL selector = sel_registerName("defaultManager");
  // Made on the first call and kept for the life of the process; callers must not delete the
  // pointer.
  static NSFileManager manager(objc::send<id>(class_(), selector));
  return &manager;
}

bool NSFileManager::fileExistsAtPath(const Ref<NSString>& path) const {
  static SEL selector = sel_registerName("fileExistsAtPath:");
  return objc::send<BOOL>(object_, selector, path.get());
}

Ref<NSArray> NSFileManager::contentsOfDirectoryAtPathError(const Ref<NSString>& path,
                                                           Ref<NSError>* error) const {
  static SEL selector = sel_registerName("contentsOfDirectoryAtPath:error:");
  ErrorOut out(error);
  return Ref<NSArray>::retained(objc::send<id>(object_, selector, path.get(), out.pointer()));
}

// Null attributes mean the device's defaults. With intermediates true, a directory that is already
// there counts as success; with false it is an error.
bool NSFileManager::createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
    const Ref<NSString>& path, bool intermediates, const Ref<NSDictionary>& attributes,
    Ref<NSError>* error) const {
  static SEL selector =
      sel_registerName("createDirectoryAtPath:withIntermediateDirectories:attributes:error:");
  ErrorOut out(error);
  return objc::send<BOOL>(object_, selector, path.get(), static_cast<BOOL>(intermediates),
                          attributes.get(), out.pointer());
}

// Fails when something already exists at dst; nothing is overwritten.
bool NSFileManager::moveItemAtPathToPathError(const Ref<NSString>& src, const Ref<NSString>& dst,
                                              Ref<NSError>* error) const {
  static SEL selector = sel_registerName("moveItemAtPath:toPath:error:");
  ErrorOut out(error);
  return objc::send<BOOL>(object_, selector, src.get(), dst.get(), out.pointer());
}

// A directory goes together with all it contains.
bool NSFileManager::removeItemAtPathError(const Ref<NSString>& path, Ref<NSError>* error) const {
  static SEL selector = sel_registerName("removeItemAtPath:error:");
  ErrorOut out(error);
  return objc::send<BOOL>(object_, selector, path.get(), out.pointer());
}
