// The theme the settings file names, and the section of the theme list it lies in.
#pragma once

#include "Foundation/NSString.h"

class CurrentTheme {
public:
  static constexpr int kSystemSection = 0;
  static constexpr int kUserSection = 1;

  // As the file says now; a file that reads as nothing names no theme.
  static CurrentTheme read();
  // Replaces the settings file with exactly the two entries; false when it could not.
  static bool write(const Ref<NSString>& name, const Ref<NSString>& system);
  bool names(int section, const Ref<NSString>& name) const {
    return section == _section && name->isEqualToString(_name);
  }

private:
  Ref<NSString> _name;
  int _section = kUserSection;
};
