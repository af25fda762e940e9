#include "NSFileManager.h"

#include "DeviceRoot.h"
#include "FileDescriptor.h"
#include "NSArray.h"
#include "NSError.h"
#include "NSString.h"
#include "ObjectArena.h"
#include "SortedNames.h"
#include "fault/FileCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <stdio.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

OBJC_CLASS_IMPLEMENTATION(NSFileManager, NSObject)

namespace {

// Nothing reads as "" (the nil string's text); a reference, so that no path is copied.
const std::string& pathText(const Ref<NSString>& path) {
  return path->string();
}

// The caller passes errno by value, so making the error object cannot disturb the code. The result
// is false with or without an error to fill, so that callers can return this call directly.
bool fail(Ref<NSError>* error, int code, const std::string& path) {
  if (error != nullptr) {
    *error = NSError::errorWithPOSIXCode(code, path);
  }
  return false;
}

// Calls take(name) for each name in an open folder, from its current position, "." and ".."
// left out; false with errno. Read with getdents64 straight from a buffer twice the C
// library's: a folder of a hundred thousand names costs little more than the kernel's part.
template <class Take> bool forEachName(int folder, Take take) {
  constexpr std::size_t kBufferSize = 64 * 1024;
  // Made of 64-bit words because the records are read in place and begin with 64-bit fields, which
  // need that alignment.
  std::unique_ptr<std::uint64_t[]> buffer(new std::uint64_t[kBufferSize / 8]);
  for (;;) {
    ssize_t n = filecall::getdents64(folder, buffer.get(), kBufferSize);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (n == 0) {
      return true;
    }
    const char* bytes = reinterpret_cast<const char*>(buffer.get());
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(bytes + at);
      std::string_view name = entry->d_name;
      if (name != "." && name != "..") {
        // The view points into the buffer, which the next read overwrites, so take must copy what
        // it keeps.
        take(name);
      }
      at += entry->d_reclen;
    }
  }
}

bool readNames(int folder, std::vector<std::string>* names) {
  return forEachName(folder, [&](std::string_view name) { names->emplace_back(name); });
}

constexpr std::size_t kLargestSizeHint = 64u << 20;

// Calls reserve(count) once, then take(name) for a folder's names in byte-wise order
// (std::string's); false with errno.
template <class Reserve, class Take>
bool forEachSortedName(int folder, Reserve reserve, Take take) {
  SortedNames names;
  // A folder's size bounds what it holds where each entry takes its name's bytes and 8 more, 12
  // at least (ext4, HFS+): room for that, never touched where there is less. Elsewhere it is a
  // guess, and the storage grows as it must. A hint only: a failed fstat changes nothing.
  struct stat st {};
  if (::fstat(folder, &st) == 0 && st.st_size > 0) {
    auto size = std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kLargestSizeHint);
    names.reserve(size / 12, size);
  }
  if (!forEachName(folder, [&](std::string_view name) { names.add(name); })) {
    return false;
  }
  reserve(names.size());
  names.forEach(take);
  return true;
}

// Removes parent/name and, for a folder, everything in it; links are removed, never followed.
bool removeEntry(int parent, const std::string& name, int depth) {
  struct stat st {};
  if (filecall::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    return filecall::unlinkat(parent, name.c_str(), 0) == 0;
  }
  // The removed item has depth 0, and each level keeps its folder open while it recurses, so at
  // most 256 folders are open at once. A deeper one fails with ELOOP, and whatever was removed
  // before that stays removed.
  if (depth >= NSFileManager::kMaximumRemoveDepth) {
    errno = ELOOP;
    return false;
  }
  FileDescriptor folder(
      filecall::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  std::vector<std::string> names;
  // The names are copied out before anything is removed, since removing entries during a listing
  // can make it miss some.
  if (!folder.valid() || !readNames(folder.get(), &names)) {
    return false;
  }
  for (const std::string& child : names) {
    if (!removeEntry(folder.get(), child, depth + 1)) {
      return false;
    }
  }
  return filecall::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

} // namespace

NSFileManager* NSFileManager::defaultManager() {
  static NSFileManager* instance = new NSFileManager;
  return instance;
}

bool NSFileManager::fileExistsAtPath(const Ref<NSString>& path) const {
  return fileExistsAtPathIsDirectory(path, nullptr);
}

bool NSFileManager::fileExistsAtPathIsDirectory(const Ref<NSString>& path,
                                                bool* isDirectory) const {
  // O_PATH needs no read permission on the item itself, so an unreadable file still counts as
  // existing.
  FileDescriptor fd(DeviceRoot::open(pathText(path), O_PATH));
  if (!fd.valid()) {
    return false;
  }
  // The open alone answers whether it exists; the kind costs a stat more.
  if (isDirectory != nullptr) {
    struct stat st {};
    if (filecall::fstat(fd.get(), &st) != 0) {
      return false;
    }
    *isDirectory = S_ISDIR(st.st_mode);
  }
  return true;
}

Ref<NSArray> NSFileManager::contentsOfDirectoryAtPathError(const Ref<NSString>& path,
                                                           Ref<NSError>* error) const {
  FileDescriptor folder(DeviceRoot::open(pathText(path), O_RDONLY | O_DIRECTORY));
  NSArray::Objects objects;
  // The names are made together in one arena: a folder of many themes is many names.
  std::shared_ptr<ObjectArena> names;
  // Runs once before the first take, which needs the arena made here.
  auto reserve = [&](std::size_t count) {
    objects.reserve(count);
    names = std::make_shared<ObjectArena>(count * (sizeof(NSString) + 16));
  };
  auto take = [&](std::string_view name) {
    objects.emplace_back(ObjectArena::make<NSString>(names, std::string(name)));
  };
  if (!folder.valid() || !forEachSortedName(folder.get(), reserve, take)) {
    fail(error, errno, pathText(path));
    return nullptr;
  }
  return NSArray::arrayWithObjects(std::move(objects));
}

bool NSFileManager::createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
    const Ref<NSString>& path, bool intermediates, const Ref<NSDictionary>&,
    Ref<NSError>* error) const {
  const std::string target = pathText(path);
  auto make = [&](std::string_view folderPath, bool existingIsFine) {
    std::string name;
    FileDescriptor parent(DeviceRoot::openParent(folderPath, &name));
    if (!parent.valid()) {
      return false;
    }
    // EEXIST tells only that something has the name, perhaps a plain file; the open at the end of
    // the method settles which.
    return filecall::mkdirat(parent.get(), name.c_str(), 0755) == 0 ||
           (existingIsFine && errno == EEXIST);
  };
  if (!intermediates) {
    return make(target, false) || fail(error, errno, target);
  }
  std::string prefix;
  // For "/a//b/../c" this makes "/a", "/a/b" and then "/a/b/../c". Empty and "." parts are
  // dropped; ".." stays in the prefix for DeviceRoot to resolve and is not made itself. After a
  // final slash there is one more empty part, and then start passes the size and ends the loop.
  for (std::size_t start = 0; start <= target.size();) {
    std::size_t end = std::min(target.find('/', start), target.size());
    std::string_view component = std::string_view(target).substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == "." || component == "..") {
      if (component == "..") {
        prefix += "/..";
      }
      continue;
    }
    prefix += "/";
    prefix += component;
    if (!make(prefix, true)) {
      return fail(error, errno, target);
    }
  }
  // Whatever already stood there must be a folder.
  FileDescriptor made(DeviceRoot::open(target, O_PATH | O_DIRECTORY));
  // A plain file in the last place lets mkdirat's EEXIST pass above and then fails here with
  // ENOTDIR, which is reported as EEXIST again.
  return made.valid() || fail(error, errno == ENOTDIR ? EEXIST : errno, target);
}

bool NSFileManager::moveItemAtPathToPathError(const Ref<NSString>& src, const Ref<NSString>& dst,
                                              Ref<NSError>* error) const {
  std::string srcName;
  std::string dstName;
  FileDescriptor srcParent(DeviceRoot::openParent(pathText(src), &srcName));
  if (!srcParent.valid()) {
    return fail(error, errno, pathText(src));
  }
  FileDescriptor dstParent(DeviceRoot::openParent(pathText(dst), &dstName));
  if (!dstParent.valid()) {
    return fail(error, errno, pathText(dst));
  }
  // The kernel checks for the destination and renames in one step, so nothing can appear there in
  // between. EEXIST concerns the destination, so the error names that path; other failures name
  // the source.
  if (filecall::renameat2(srcParent.get(), srcName.c_str(), dstParent.get(), dstName.c_str(),
                          RENAME_NOREPLACE) != 0) {
    return fail(error, errno, errno == EEXIST ? pathText(dst) : pathText(src));
  }
  return true;
}

bool NSFileManager::removeItemAtPathError(const Ref<NSString>& path, Ref<NSError>* error) const {
  std::string name;
  FileDescriptor parent(DeviceRoot::openParent(pathText(path), &name));
  if (!parent.valid() || !removeEntry(parent.get(), name, 0)) {
    return fail(error, errno, pathText(path));
  }
  return true;
}
