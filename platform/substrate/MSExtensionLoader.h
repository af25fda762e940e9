// Loads MobileSubstrate extensions into the process: each *.dylib of the DynamicLibraries
// folder, in name order, whose sibling .plist has a Filter that matches the process.
#pragma once

#include "Foundation/NSDictionary.h"

#include <string>
#include <vector>

class MSExtensionLoader {
public:
  static constexpr const char* kDirectory = "/Library/MobileSubstrate/DynamicLibraries/";

  struct Process {
    std::string bundleIdentifier;
    std::string executableName;
  };

  // Loads every matching extension; a dylib that fails to load is named in one line on
  // standard error and the others still load. The device paths of those loaded.
  static std::vector<std::string> loadExtensions(const Process& process);

  // Whether a filter plist lets its dylib into the process. Filter = { Bundles = (ids);
  // Executables = (names); Classes = (classes the process has); Mode = "Any" }: every key
  // present must match, or any one with Mode "Any". No Filter dictionary, none of those keys,
  // or one that is not a list: no.
  static bool filterMatches(const Ref<NSDictionary>& plist, const Process& process);
};
