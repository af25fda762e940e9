/*
 * Turns an Info.plist into an icon image. One icon name is picked from the dictionary and expanded
 * into candidate paths, and load() tries these in order until a file reads, fits the size limits
 * and yields a bitmap.
 */
#include "UIBundleIcon.h"

#include "Foundation/DeviceRoot.h"
#include "Foundation/NSArray.h"
#include "Foundation/NSData.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSString.h"
#include "UIKit/UIImage.h"

namespace {

std::string text(const Ref<NSObject>& value) {
  Ref<NSString> string = ref_cast<NSString>(value);
  return string ? string->string() : std::string();
}

std::string firstName(const NSDictionary& info) {
  Ref<NSDictionary> primary =
      ref_cast<NSDictionary>(ref_cast<NSDictionary>(info.objectForKey("CFBundleIcons"))
                                 ->objectForKey("CFBundlePrimaryIcon"));
  // Takes just the first entry of each list; an empty or non-string entry falls through to the
  // next source.
  for (const Ref<NSObject>& files :
       {primary->objectForKey("CFBundleIconFiles"), info.objectForKey("CFBundleIconFiles")}) {
    std::string name = text(ref_cast<NSArray>(files)->objectAtIndex(0));
    if (!name.empty()) {
      return name;
    }
  }
  std::string name = text(info.objectForKey("CFBundleIconFile"));
  return name.empty() ? "Icon.png" : name;
}

} // namespace

std::vector<std::string> UIBundleIcon::candidatePaths(const std::string& bundle,
                                                      const NSDictionary& info, CGFloat scale) {
  std::string name = firstName(info);
  // The name is joined to the bundle path, so one that could lead to another folder gives no
  // candidates.
  if (name.find('/') != std::string::npos || name == "." || name == "..") {
    return {};
  }
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    dot = name.size();
    name += ".png";
  }
  std::string stem = name.substr(0, dot);
  std::vector<std::string> paths;
  if (scale >= 2 && !stem.ends_with("@2x")) {
    paths.push_back(bundle + "/" + stem + "@2x" + name.substr(dot));
  }
  paths.push_back(bundle + "/" + name);
  return paths;
}

Ref<UIImage> UIBundleIcon::load(const std::string& bundle, const NSDictionary& info,
                                CGFloat scale) {
  for (const std::string& path : candidatePaths(bundle, info, scale)) {
    ByteBuffer bytes;
    if (!DeviceRoot::readFile(path, kMaximumFileBytes, &bytes)) {
      continue;
    }
    std::string_view stem(path);
    stem = stem.substr(0, stem.rfind('.'));
    // The image's scale follows the file found, not the screen: the plain file loads at 1 even
    // when scale is 2.
    Ref<UIImage> image =
        UIImage::imageWithData(makeObject<NSData>(std::move(bytes)), stem.ends_with("@2x") ? 2 : 1);
    if (image && image->pixelWidth() <= kMaximumSide && image->pixelHeight() <= kMaximumSide &&
        image->bitmap()) {
      return image;
    }
  }
  return nullptr;
}
