#include "NSFileManager.h"

#include "DeviceRoot.h"
#include "FileDescriptor.h"
#include "NSArray.h"
#include "NSError.h"
#include "NSString.h"

#include <algorithm>
#include <array>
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

std::string pathText(const Ref<NSString>& path) {
  return path == nullptr ? "" : path->string();
}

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
  std::unique_ptr<std::uint64_t[]> buffer(new std::uint64_t[kBufferSize / 8]);
  for (;;) {
    ssize_t n = ::getdents64(folder, buffer.get(), kBufferSize);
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
        take(name);
      }
      at += entry->d_reclen;
    }
  }
}

bool readNames(int folder, std::vector<std::string>* names) {
  return forEachName(folder, [&](std::string_view name) { names->emplace_back(name); });
}

// A name being sorted: its first sixteen bytes as two big-endian numbers, zero-padded (a name
// holds no NUL), so that the order of the keys is the names' byte-wise order (std::string's)
// as far as those bytes go.
struct SortRecord {
  std::uint64_t high, low;
  std::uint32_t offset, length;
};

std::uint64_t bigEndian(const unsigned char* bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) {
    value = value << 8 | bytes[i];
  }
  return value;
}

SortRecord recordOf(std::string_view name, std::size_t offset) {
  unsigned char head[16] = {};
  std::memcpy(head, name.data(), std::min(name.size(), sizeof head));
  return {bigEndian(head), bigEndian(head + 8), static_cast<std::uint32_t>(offset),
          static_cast<std::uint32_t>(name.size())};
}

unsigned keyByte(const SortRecord& record, int index) {
  std::uint64_t half = index < 8 ? record.high : record.low;
  return static_cast<unsigned>(half >> (56 - 8 * (index % 8))) & 0xffu;
}

constexpr int kKeyBytes = 16;
using KeyHistograms = std::array<std::array<std::uint32_t, 256>, kKeyBytes>;

void count(const SortRecord& record, KeyHistograms* histograms) {
  for (int index = 0; index < kKeyBytes; ++index) {
    ++(*histograms)[static_cast<std::size_t>(index)][keyByte(record, index)];
  }
}

// Sorts by key, least significant byte first: one stable counting pass for each byte in which
// the names differ (the histograms of every byte are counted as the records are made). A folder
// of a hundred thousand names costs a few passes over the records, not the twenty mispredicted
// comparisons per name of a comparison sort.
void sortByKey(std::vector<SortRecord>* records, KeyHistograms* histograms) {
  std::vector<SortRecord> sorted(records->size());
  for (int index = kKeyBytes - 1; index >= 0; --index) {
    std::array<std::uint32_t, 256>& histogram = (*histograms)[static_cast<std::size_t>(index)];
    if (histogram[keyByte(records->front(), index)] == records->size()) {
      continue; // every name has the same byte here
    }
    std::uint32_t start = 0;
    for (std::uint32_t& bucket : histogram) {
      start += std::exchange(bucket, start);
    }
    for (const SortRecord& record : *records) {
      sorted[histogram[keyByte(record, index)]++] = record;
    }
    records->swap(sorted);
  }
}

// Calls reserve(count) once, then take(name) for a folder's names in byte-wise order
// (std::string's); false with errno.
template <class Reserve, class Take>
bool forEachSortedName(int folder, Reserve reserve, Take take) {
  std::string buffer;
  std::vector<SortRecord> records;
  auto histograms = std::make_unique<KeyHistograms>();
  bool listed = forEachName(folder, [&](std::string_view name) {
    records.push_back(recordOf(name, buffer.size()));
    count(records.back(), histograms.get());
    buffer.append(name);
  });
  if (!listed) {
    return false;
  }
  reserve(records.size());
  if (records.empty()) {
    return true;
  }
  sortByKey(&records, histograms.get());
  // Names alike in their first sixteen bytes are ordered by the rest.
  auto tail = [&](const SortRecord& record) {
    return std::string_view(buffer)
        .substr(record.offset, record.length)
        .substr(std::min<std::uint32_t>(16, record.length));
  };
  auto sameKey = [](const SortRecord& a, const SortRecord& b) {
    return a.high == b.high && a.low == b.low;
  };
  for (auto run = records.begin(); run != records.end();) {
    auto next = std::find_if_not(run + 1, records.end(),
                                 [&](const SortRecord& r) { return sameKey(r, *run); });
    if (next - run > 1) {
      std::sort(run, next,
                [&](const SortRecord& a, const SortRecord& b) { return tail(a) < tail(b); });
    }
    run = next;
  }
  // A short name is whole in its record: the buffer, in another order, is read only for the
  // long ones.
  char head[16];
  for (const SortRecord& record : records) {
    if (record.length > sizeof head) {
      take(std::string_view(buffer).substr(record.offset, record.length));
      continue;
    }
    for (int i = 0; i < 8; ++i) {
      head[i] = static_cast<char>(record.high >> (56 - 8 * i));
      head[8 + i] = static_cast<char>(record.low >> (56 - 8 * i));
    }
    take(std::string_view(head, record.length));
  }
  return true;
}

// Removes parent/name and, for a folder, everything in it; links are removed, never followed.
bool removeEntry(int parent, const std::string& name, int depth) {
  struct stat st {};
  if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    return ::unlinkat(parent, name.c_str(), 0) == 0;
  }
  if (depth >= NSFileManager::kMaximumRemoveDepth) {
    errno = ELOOP;
    return false;
  }
  FileDescriptor folder(
      ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  std::vector<std::string> names;
  if (!folder.valid() || !readNames(folder.get(), &names)) {
    return false;
  }
  for (const std::string& child : names) {
    if (!removeEntry(folder.get(), child, depth + 1)) {
      return false;
    }
  }
  return ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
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
  FileDescriptor fd(DeviceRoot::open(pathText(path), O_PATH));
  if (!fd.valid()) {
    return false;
  }
  // The open alone answers whether it exists; the kind costs a stat more.
  if (isDirectory != nullptr) {
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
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
  auto reserve = [&](std::size_t count) { objects.reserve(count); };
  // Made in place: converting a Ref<NSString> would copy it, two atomic counts per name.
  auto take = [&](std::string_view name) {
    objects.emplace_back(std::make_shared<NSString>(std::string(name)));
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
    return ::mkdirat(parent.get(), name.c_str(), 0755) == 0 || (existingIsFine && errno == EEXIST);
  };
  if (!intermediates) {
    return make(target, false) || fail(error, errno, target);
  }
  std::string prefix;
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
  if (::renameat2(srcParent.get(), srcName.c_str(), dstParent.get(), dstName.c_str(),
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
