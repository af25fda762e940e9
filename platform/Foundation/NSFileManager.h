// Existence, listing, creating, moving and removing, all inside the device root. Every error
// out-parameter may be nullptr.
#pragma once

#include "objc/NSObject.h"

class NSArray;
class NSDictionary;
class NSError;
class NSString;

class NSFileManager : public NSObject {
  OBJC_CLASS_INTERFACE(NSFileManager)

public:
  static NSFileManager* defaultManager();

  // Symbolic links are followed (inside the root).
  bool fileExistsAtPath(const Ref<NSString>& path) const;
  bool fileExistsAtPathIsDirectory(const Ref<NSString>& path, bool* isDirectory) const;
  // The names one level deep, sorted by name, "." and ".." excluded; nothing on failure.
  Ref<NSArray> contentsOfDirectoryAtPathError(const Ref<NSString>& path, Ref<NSError>* error) const;
  // Without intermediates the parent must exist and the folder must not; with them, an existing
  // folder is success. Attributes are ignored.
  bool createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
      const Ref<NSString>& path, bool intermediates, const Ref<NSDictionary>& attributes,
      Ref<NSError>* error) const;
  // Never replaces an existing destination.
  bool moveItemAtPathToPathError(const Ref<NSString>& src, const Ref<NSString>& dst,
                                 Ref<NSError>* error) const;
  // Recursive; a symbolic link is removed itself, never followed.
  bool removeItemAtPathError(const Ref<NSString>& path, Ref<NSError>* error) const;

  // Folders deeper than this below a removed item are refused rather than exhaust descriptors.
  static constexpr int kMaximumRemoveDepth = 256;
};
