#include "HomeScreenIcon.h"

#include "Foundation/DeviceRoot.h"
#include "Foundation/FileDescriptor.h"
#include "Foundation/NSDictionary.h"
#include "UIKit/internal/UIBundleIcon.h"

#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace {

// What tells one state of a file from another: a replaced or rewritten file stamps anew.
struct Stamp {
  bool present = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const Stamp& other) const {
    return present == other.present && device == other.device && inode == other.inode &&
           size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

Stamp stampOf(const std::string& devicePath) {
  // A path-only open: nothing is read, and a FIFO cannot block it.
  FileDescriptor fd(DeviceRoot::open(devicePath, O_PATH));
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
    return {};
  }
  return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

struct Loaded {
  std::string bundle;
  CGFloat scale = 0;
  std::vector<std::string> paths; // Info.plist, then the icon's candidates
  std::vector<Stamp> stamps;
  std::shared_ptr<const ImageBitmap> bitmap;
};

bool unchanged(const Loaded& loaded) {
  for (std::size_t i = 0; i < loaded.paths.size(); ++i) {
    if (!(stampOf(loaded.paths[i]) == loaded.stamps[i])) {
      return false;
    }
  }
  return true;
}

} // namespace

std::shared_ptr<const ImageBitmap> HomeScreenIcon::of(const std::string& bundle, CGFloat scale) {
  static std::mutex lock;
  static Loaded loaded;
  std::lock_guard<std::mutex> hold(lock);
  if (loaded.scale == scale && loaded.bundle == bundle && unchanged(loaded)) {
    return loaded.bitmap;
  }
  // Stamped before reading: a file replaced while it is read is read again next time.
  Loaded now{bundle, scale, {bundle + "/Info.plist"}, {}, nullptr};
  now.stamps.push_back(stampOf(now.paths[0]));
  Ref<NSDictionary> info = NSDictionary::dictionaryWithContentsOfFile(now.paths[0]);
  for (std::string& path : UIBundleIcon::candidatePaths(bundle, *info, scale)) {
    now.stamps.push_back(stampOf(path));
    now.paths.push_back(std::move(path));
  }
  if (info) {
    if (Ref<UIImage> icon = UIBundleIcon::load(bundle, *info, scale)) {
      now.bitmap = icon->bitmap();
    }
  }
  loaded = std::move(now);
  return loaded.bitmap;
}
