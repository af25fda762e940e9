// The device's NSDictionary.
#pragma once

#include "objc/NSObject.h"

class NSArray;
class NSString;

class NSDictionary : public NSObject {
public:
  using NSObject::NSObject;

  static Ref<NSDictionary> dictionaryWithObjectsForKeys(const Ref<NSArray>& objects,
                                                        const Ref<NSArray>& keys);
  // A property list file whose root is a dictionary; else nothing.
  static Ref<NSDictionary> dictionaryWithContentsOfFile(const Ref<NSString>& path);

  Ref<NSObject> objectForKey(const Ref<NSString>& key) const;
  BOOL writeToFileAtomically(const Ref<NSString>& path, BOOL atomically) const;
};
