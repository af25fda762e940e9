// What reading a property list gives: the root object, or the reason there is none.
#pragma once

#include "objc/NSObject.h"

enum class PropertyListError {
  None,
  Missing,   // no such file, a folder in its place, or unreadable
  Malformed, // not a property list in any of the formats
  TooDeep,   // containers nested beyond the limit
  TooLarge,  // over the file-size or object-count limit
};

class PropertyListResult {
public:
  static PropertyListResult success(Ref<NSObject> value) {
    return PropertyListResult(std::move(value), PropertyListError::None);
  }
  static PropertyListResult failure(PropertyListError error) {
    return PropertyListResult(nullptr, error);
  }

  bool ok() const { return error_ == PropertyListError::None; }
  PropertyListError error() const { return error_; }
  const Ref<NSObject>& value() const& { return value_; }
  // Handed over without a count change.
  Ref<NSObject> value() && { return std::move(value_); }

private:
  PropertyListResult(Ref<NSObject> value, PropertyListError error)
      : value_(std::move(value)), error_(error) {}

  Ref<NSObject> value_;
  PropertyListError error_;
};
