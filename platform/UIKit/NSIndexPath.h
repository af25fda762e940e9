// A section and a row of a table view. Immutable; compared by value.
#pragma once

#include "objc/NSObject.h"

class NSIndexPath : public NSObject {
  OBJC_CLASS_INTERFACE(NSIndexPath)

public:
  NSIndexPath(int section, int row) : section_(section), row_(row) {}

  static Ref<NSIndexPath> indexPathForRowInSection(int row, int section);

  int section() const { return section_; }
  int row() const { return row_; }
  // Same section and row; nothing is equal to nothing.
  bool isEqual(const NSObject* other) const override;
  std::string descriptionText() const override;

  // Host: what a message to an empty Ref<NSIndexPath> reaches.
  static const NSIndexPath& nil();

private:
  int section_, row_;
};
