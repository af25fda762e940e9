/*
 * Finds the running program's folder and the files in it, as device paths. bundlePath() is the
 * base: it reads the link to the executable and has DeviceRoot map the folder into the root, and
 * the resource and Info.plist look-ups build on its result. No path is kept between calls, so each
 * look-up works it out again.
 */
#include "NSBundle.h"

#include "DeviceRoot.h"
#include "NSDictionary.h"
#include "NSFileManager.h"
#include "NSString.h"

#include <climits>
#include <unistd.h>

OBJC_CLASS_IMPLEMENTATION(NSBundle, NSObject)

NSBundle* NSBundle::mainBundle() {
  static NSBundle* instance = new NSBundle;
  return instance;
}

// Worked out on every call: the device root may be set after the bundle is first asked for.
Ref<NSString> NSBundle::bundlePath() const {
  char buffer[PATH_MAX];
  // readlink() adds no terminator, so the string below is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) {
    return nullptr;
  }
  std::string executable(buffer, static_cast<std::size_t>(n));
  std::string folder = executable.substr(0, executable.rfind('/'));
  // An executable directly under the host's root, such as /app, leaves an empty folder, which
  // stands for "/".
  std::string device = DeviceRoot::devicePathOf(folder.empty() ? "/" : folder);
  return device.empty() ? Ref<NSString>() : NSString::stringWithUTF8String(device);
}

Ref<NSString> NSBundle::pathForResourceOfType(const Ref<NSString>& name,
                                              const Ref<NSString>& ext) const {
  Ref<NSString> folder = bundlePath();
  if (folder == nullptr || name == nullptr) {
    return nullptr;
  }
  std::string file = name->string();
  if (ext != nullptr && ext->length() > 0) {
    file += "." + ext->string();
  }
  // Checked after the extension is joined on, so a slash or zero byte in either part is caught.
  if (file.empty() || file == "." || file == ".." || file.find('/') != std::string::npos ||
      file.find('\0') != std::string::npos) {
    return nullptr;
  }
  std::string path = folder->string() == "/" ? "/" + file : folder->string() + "/" + file;
  Ref<NSString> result = NSString::stringWithUTF8String(path);
  return NSFileManager::defaultManager()->fileExistsAtPath(result) ? result : Ref<NSString>();
}

Ref<NSDictionary> NSBundle::infoDictionary() const {
  Ref<NSString> folder = bundlePath();
  if (folder == nullptr) {
    return nullptr;
  }
  return NSDictionary::dictionaryWithContentsOfFile(
      NSString::stringWithFormat("%@/Info.plist", folder));
}

Ref<NSString> NSBundle::bundleIdentifier() const {
  return ref_cast<NSString>(infoDictionary()->objectForKey("CFBundleIdentifier"));
}
