// An immutable ordered list of objects.
#pragma once

#include "objc/NSObject.h"

#include <vector>

// The list is fixed at construction and no method changes it; a member may be null, so callers
// check before using one.
class NSArray : public NSObject {
  OBJC_CLASS_INTERFACE(NSArray)

public:
  using Objects = std::vector<Ref<NSObject>>;
  explicit NSArray(Objects objects) : objects_(std::move(objects)) {}

  static Ref<NSArray> array();
  static Ref<NSArray> arrayWithObjects(Objects objects);

  std::size_t count() const { return objects_.size(); }
  // Nothing for an index past the end.
  Ref<NSObject> objectAtIndex(std::size_t index) const;
  bool containsObject(const Ref<NSObject>& object) const;
  // A reference into this array, valid only while the array lives; the same holds for begin() and
  // end().
  const Objects& objects() const { return objects_; }
  Objects::const_iterator begin() const { return objects_.begin(); }
  Objects::const_iterator end() const { return objects_.end(); }

  std::string descriptionText() const override;
  bool isEqual(const NSObject* other) const override;

  static const NSArray& nil();

private:
  Objects objects_;
};
