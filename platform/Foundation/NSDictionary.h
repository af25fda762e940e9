// An immutable map from string keys to objects, kept in key order.
#pragma once

#include "objc/NSObject.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class NSArray;
class NSString;

class NSDictionary : public NSObject {
  OBJC_CLASS_INTERFACE(NSDictionary)

public:
  // What a dictionary is built from.
  using Entries = std::map<std::string, Ref<NSObject>, std::less<>>;
  // What it holds: the entries in key order, one per key, in one block.
  using Storage = std::vector<std::pair<std::string, Ref<NSObject>>>;
  explicit NSDictionary(Entries entries);
  // Entries in any order; of equal keys the last one stays.
  explicit NSDictionary(Storage entries);
  // initWithObjects:forKeys: (lists of unequal length give an empty dictionary).
  NSDictionary(const Ref<NSArray>& objects, const Ref<NSArray>& keys);

  static Ref<NSDictionary> dictionaryWithObjectsForKeys(const Ref<NSArray>& objects,
                                                        const Ref<NSArray>& keys);
  // A property list in XML, binary or OpenStep form whose root is a dictionary; else nothing.
  static Ref<NSDictionary> dictionaryWithContentsOfFile(const Ref<NSString>& path);

  std::size_t count() const { return entries_.size(); }
  // Borrowed, as the platform's is: valid while the dictionary is.
  const Ref<NSObject>& objectForKey(const Ref<NSString>& key) const;
  Ref<NSArray> allKeys() const;
  const Storage& entries() const { return entries_; }

  // The platform's XML property-list form, replacing the file whole when atomically is set.
  bool writeToFileAtomically(const Ref<NSString>& path, bool atomically) const;

  std::string descriptionText() const override;
  bool isEqual(const NSObject* other) const override;

  static const NSDictionary& nil();

private:
  static constexpr std::size_t kScannedEntries = 16;
  Storage entries_;
};
