// The device's NSFileManager. Every error out-parameter may be nullptr.
#pragma once

#include "objc/NSObject.h"

class NSArray;
class NSDictionary;
class NSError;
class NSString;

class NSFileManager : public NSObject {
public:
  using NSObject::NSObject;

  static Class class_();
  // The process's one manager; not owned.
  static NSFileManager* defaultManager();

  bool fileExistsAtPath(const Ref<NSString>& path) const;
  // The names one level deep, or nothing when the folder cannot be listed.
  Ref<NSArray> contentsOfDirectoryAtPathError(const Ref<NSString>& path, Ref<NSError>* error) const;
  bool createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
      const Ref<NSString>& path, bool intermediates, const Ref<NSDictionary>& attributes,
      Ref<NSError>* error) const;
  bool moveItemAtPathToPathError(const Ref<NSString>& src, const Ref<NSString>& dst,
                                 Ref<NSError>* error) const;
  bool removeItemAtPathError(const Ref<NSString>& path, Ref<NSError>* error) const;
};
