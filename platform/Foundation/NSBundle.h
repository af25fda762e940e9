// The application bundle: the folder that holds the running executable, as a device path.
#pragma once

#include "objc/NSObject.h"

class NSDictionary;
class NSString;

class NSBundle : public NSObject {
  OBJC_CLASS_INTERFACE(NSBundle)

public:
  static NSBundle* mainBundle();

  // The device path of the executable's folder; nothing when it lies outside the device root.
  Ref<NSString> bundlePath() const;
  // The path of the bundle's file name.ext (name alone when ext is empty) when it exists; a
  // name that is not one path component gives nothing.
  Ref<NSString> pathForResourceOfType(const Ref<NSString>& name, const Ref<NSString>& ext) const;
  // The bundle's Info.plist.
  Ref<NSDictionary> infoDictionary() const;
  // CFBundleIdentifier of the Info.plist.
  Ref<NSString> bundleIdentifier() const;
};
