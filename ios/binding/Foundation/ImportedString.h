// An NSString constant a framework exports (such as a dictionary key), read where it is used:
// a constant of this type holds only the import's address, so nothing runs at load time.
#pragma once

#include "Foundation/NSString.h"

class ImportedString {
public:
  explicit constexpr ImportedString(const id* symbol) : symbol_(symbol) {}

  operator Ref<NSString>() const { return Ref<NSString>::retained(*symbol_); }

private:
  const id* symbol_;
};
