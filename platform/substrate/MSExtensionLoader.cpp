/*
 * Scans the extension folder for dylibs, reads the property list beside each one and loads those
 * whose filter accepts this process. loadExtensions drives the work: filterMatches weighs the
 * filter's keys through matchKey, and loadDylib opens the file inside the device root and hands it
 * to the dynamic loader. Filters are tested one at a time between loads, so a class registered by
 * an earlier extension can satisfy the Classes key of a later one.
 */
#include "MSExtensionLoader.h"

#include "Foundation/DeviceRoot.h"
#include "Foundation/FileDescriptor.h"
#include "Foundation/NSArray.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSString.h"
#include "objc/runtime.h"

#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <string_view>
#include <sys/stat.h>

namespace {

constexpr std::string_view kDylibExtension = ".dylib";

enum class KeyMatch { Absent, Matches, Fails, Malformed };

// Absent and Fails are kept apart because a missing key sets no condition, while an empty list is
// a condition that nothing meets. List items that are not strings are passed over.
KeyMatch matchKey(const Ref<NSDictionary>& filter, const char* key,
                  const std::function<bool(const std::string&)>& accepts) {
  Ref<NSObject> value = filter->objectForKey(key);
  if (value == nullptr) {
    return KeyMatch::Absent;
  }
  Ref<NSArray> list = ref_cast<NSArray>(value);
  if (list == nullptr) {
    return KeyMatch::Malformed;
  }
  for (const Ref<NSObject>& item : *list) {
    Ref<NSString> text = ref_cast<NSString>(item);
    if (text != nullptr && accepts(text->string())) {
      return KeyMatch::Matches;
    }
  }
  return KeyMatch::Fails;
}

bool loadDylib(const std::string& devicePath) {
  // Opened without blocking (a FIFO named like a dylib would hold SpringBoard's start); only a
  // regular file is loaded.
  FileDescriptor fd(DeviceRoot::open(devicePath, O_RDONLY));
  struct stat st {};
  if (!fd.valid() || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "MobileSubstrate: cannot load %s: not a readable regular file\n",
                 devicePath.c_str());
    return false;
  }
  // Through the descriptor, so the file loaded is the one inside the device root. The
  // descriptor stays open while the library is loaded (for the life of the process): the
  // dynamic loader knows a library by the path it was opened with, and a reused number would
  // name the one loaded before.
  std::string procPath = "/proc/self/fd/" + std::to_string(fd.get());
  // RTLD_NOW resolves all function symbols at once, so an unresolved one fails here and not at a
  // later call. RTLD_GLOBAL lets libraries loaded afterwards use this one's symbols.
  if (dlopen(procPath.c_str(), RTLD_NOW | RTLD_GLOBAL) == nullptr) {
    const char* reason = dlerror();
    std::fprintf(stderr, "MobileSubstrate: cannot load %s: %s\n", devicePath.c_str(),
                 reason != nullptr ? reason : "unknown error");
    return false;
  }
  fd.release();
  return true;
}

} // namespace

bool MSExtensionLoader::filterMatches(const Ref<NSDictionary>& plist, const Process& process) {
  Ref<NSDictionary> filter = ref_cast<NSDictionary>(plist->objectForKey("Filter"));
  if (filter == nullptr) {
    return false;
  }
  const KeyMatch matches[] = {
      matchKey(filter, "Bundles",
               [&](const std::string& id) { return id == process.bundleIdentifier; }),
      matchKey(filter, "Executables",
               [&](const std::string& name) { return name == process.executableName; }),
      matchKey(filter, "Classes",
               [](const std::string& name) { return objc_getClass(name.c_str()) != nullptr; }),
  };
  // Formatting gives a string to compare even when Mode is absent or not a string; only the exact
  // text "Any" changes the rule.
  bool any = NSString::stringWithFormat("%@", filter->objectForKey("Mode"))->isEqualToString("Any");
  bool present = false, allMatch = true, oneMatches = false;
  for (KeyMatch m : matches) {
    if (m == KeyMatch::Malformed) {
      return false;
    }
    if (m != KeyMatch::Absent) {
      present = true;
      // If Bundles matches and Executables does not, allMatch is false and oneMatches true, so
      // only Mode "Any" accepts the process.
      allMatch = allMatch && m == KeyMatch::Matches;
      oneMatches = oneMatches || m == KeyMatch::Matches;
    }
  }
  // Without the test of present, a filter with none of the keys would be accepted, since allMatch
  // starts out true.
  return present && (any ? oneMatches : allMatch);
}

std::vector<std::string> MSExtensionLoader::loadExtensions(const Process& process) {
  std::vector<std::string> loaded;
  Ref<NSArray> names =
      NSFileManager::defaultManager()->contentsOfDirectoryAtPathError(kDirectory, nullptr);
  for (const Ref<NSObject>& entry : *names) {
    std::string name = entry->descriptionText();
    // A file named just ".dylib" is passed over too, as it leaves no base name. "A.dylib" gives
    // the base "A" and is paired with "A.plist".
    if (name.size() <= kDylibExtension.size() || !name.ends_with(kDylibExtension)) {
      continue;
    }
    std::string base =
        std::string(kDirectory) + name.substr(0, name.size() - kDylibExtension.size());
    Ref<NSDictionary> plist = NSDictionary::dictionaryWithContentsOfFile(base + ".plist");
    if (!filterMatches(plist, process)) {
      continue;
    }
    if (loadDylib(base + std::string(kDylibExtension))) {
      loaded.push_back(base + std::string(kDylibExtension));
    }
  }
  return loaded;
}
