// The device's NSDictionary.
#pragma once

#include "objc/NSObject.h"

#include <cstddef>

class NSArray;
class NSString;

class NSDictionary : public NSObject {
public:
  using NSObject::NSObject;

  static Class class_();
  static Ref<NSDictionary> dictionaryWithObjectsForKeys(const Ref<NSArray>& objects,
                                                        const Ref<NSArray>& keys);
  // A property list file whose root is a dictionary; else nothing.
  static Ref<NSDictionary> dictionaryWithContentsOfFile(const Ref<NSString>& path);

  std::size_t count() const;
  Ref<NSObject> objectForKey(const Ref<NSString>& key) const;
  bool writeToFileAtomically(const Ref<NSString>& path, bool atomically) const;
};
