// The device's NSArray.
#pragma once

#include "objc/NSObject.h"

#include <cstddef>
#include <vector>

class NSArray : public NSObject {
public:
  using NSObject::NSObject;
  using Objects = std::vector<Ref<NSObject>>;

  // Reads each object as it comes to it (objectAtIndex:); the array holds them.
  class Iterator {
  public:
    Iterator(id array, NSUInteger index) : array_(array), index_(index) {}
    Ref<NSObject> operator*() const;
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

  private:
    id array_;
    NSUInteger index_;
  };

  static Class class_();
  static Ref<NSArray> array();
  static Ref<NSArray> arrayWithObjects(Objects objects);

  std::size_t count() const;
  // Nothing for an index past the end.
  Ref<NSObject> objectAtIndex(std::size_t index) const;
  bool containsObject(const Ref<NSObject>& object) const;
  Iterator begin() const { return {object_, 0}; }
  Iterator end() const { return {object_, static_cast<NSUInteger>(count())}; }
};
