// The other button titles of an alert or action sheet, as their init's nil-terminated list
// takes them: up to kListed titles go in the list, the rest are added after it.
#pragma once

#include "Foundation/NSString.h"

#include <cstddef>
#include <string>
#include <vector>

class ButtonTitleList {
public:
  static constexpr std::size_t kListed = 8;

  explicit ButtonTitleList(const std::vector<std::string>& titles);

  // The title at index, or nil past the end (the list's end).
  id listed(std::size_t index) const;
  bool hasUnlisted() const { return titles_.size() > kListed; }
  // addButtonWithTitle: of each title past the list, in order.
  void addUnlisted(id dialog) const;

  // An empty text stands for nil, as for a button the dialog goes without.
  static Ref<NSString> optional(const std::string& text);

private:
  std::vector<Ref<NSString>> titles_;
};
