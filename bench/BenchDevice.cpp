/*
 * Lays out a host folder as the device and swaps sets of user themes in and out of it. The set-up
 * runs once, inside host(), and hostPath() goes through it, so a path cannot be had before the
 * root exists. useUserThemes() keeps sets in sibling folders of the live directory and changes
 * them by renaming, so a set already written costs no new files. It remembers which one is live,
 * and an exit handler puts that one aside.
 */
#include "BenchDevice.h"

#include "Foundation/DeviceRoot.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSPropertyListSerialization.h"
#include "shared/ThemeStore.h"

#include <fmt/core.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace bench_device {

namespace {

const std::string kUserDir = ThemeStore::kUserThemeDirectory;

void fail(const std::string& what) {
  throw std::runtime_error(what);
}

// The Info.plist the app writes for a theme it made.
std::string userThemeInfo() {
  NSDictionary::Entries entries;
  for (const char* key :
       {ThemeStore::kTitleColorR, ThemeStore::kTitleColorG, ThemeStore::kTitleColorB,
        ThemeStore::kMessageColorR, ThemeStore::kMessageColorG, ThemeStore::kMessageColorB}) {
    entries.emplace(key, NSNumber::numberWithFloat(0.5f));
  }
  entries.emplace(ThemeStore::kRemovable, NSNumber::numberWithFloat(1.0f));
  entries.emplace(ThemeStore::kCreatedUsingApp, "YES"_ns);
  return *NSPropertyListSerialization::dataWithPropertyList(
      std::make_shared<NSDictionary>(std::move(entries)));
}

// The number keeps names unique, as the word pairs repeat after 30. For i = 7 the long name takes
// season 7 % 5 = 2 and place 7 / 5 % 6 = 1: "Summer Lake 000007".
std::string themeName(int i, ThemeNames names) {
  if (names == ThemeNames::Short) {
    return fmt::format("Theme {:06}", i);
  }
  static const char* const seasons[] = {"Autumn", "Spring", "Summer", "Winter", "Misty"};
  static const char* const places[] = {"Beach", "Lake", "Meadow", "Harbour", "Glacier", "Dunes"};
  return fmt::format("{} {} {:06}", seasons[i % 5], places[i / 5 % 6], i);
}

// Plain writes: a hundred thousand flushed files would take minutes to make.
void writeThemes(const std::string& hostDir, int count, ThemeNames names) {
  fs::create_directories(hostDir);
  const std::string info = userThemeInfo();
  // Names are resolved from this descriptor, so the full path is not walked again for each folder
  // and file.
  int dir = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    fail("cannot open " + hostDir);
  }
  for (int i = 0; i < count; ++i) {
    std::string name = themeName(i, names);
    // A folder that is already there is accepted, and its Info.plist is then written afresh.
    if (::mkdirat(dir, name.c_str(), 0755) != 0 && errno != EEXIST) {
      fail("cannot make " + name);
    }
    std::string file = name + "/" + ThemeStore::kInfoFileName;
    int fd = ::openat(dir, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, info.data(), info.size()) != static_cast<ssize_t>(info.size())) {
      fail("cannot write " + file);
    }
    ::close(fd);
  }
  ::close(dir);
}

void putAside() {
  useUserThemes(-1);
}

} // namespace

const std::string& host() {
  static const std::string root = [] {
    std::string folder;
    if (const char* kept = std::getenv("VANTREL_BENCH_DEVICE"); kept != nullptr && *kept != 0) {
      folder = kept;
      fs::create_directories(folder);
    } else {
      folder = (fs::temp_directory_path() / "vantrel-bench-root-XXXXXX").string();
      if (mkdtemp(folder.data()) == nullptr) {
        fail("mkdtemp failed");
      }
      // Asks DeviceRoot for the path because `root` is gone by then: its destructor is registered
      // after this handler, and so runs before it.
      std::atexit([] { fs::remove_all(DeviceRoot::hostPath()); });
    }
    std::string error;
    if (!DeviceRoot::setPath(folder, &error)) {
      fail(error);
    }
    const std::string& hostRoot = DeviceRoot::hostPath();
    fs::path system = hostRoot + ThemeStore::kSystemThemeDirectory;
    // Copied anew in each process, so that a kept folder follows changes to the source themes.
    fs::remove_all(system);
    fs::create_directories(system);
    fs::copy(fs::path(VANTREL_SOURCE_DIR) / "themes", system, fs::copy_options::recursive);
    fs::remove(system / "CMakeLists.txt");
    fs::create_directories(fs::path(hostRoot + ThemeStore::kSettingsPath).parent_path());
    // This takes the device's path, not the host's, so the root must have been set by now.
    if (!ThemeStore::defaultSettings()->writeToFileAtomically(ThemeStore::kSettingsPath, true)) {
      fail("cannot write the settings file");
    }
    // A run that did not end well may have left a set in place.
    if (fs::exists(hostRoot + kUserDir)) {
      // useUserThemes() starts with no set in place and renames one to this path, which would fail
      // over a folder that is not empty.
      fs::remove_all(hostRoot + kUserDir);
    }
    return hostRoot;
  }();
  return root;
}

std::string hostPath(const std::string& devicePath) {
  return host() + devicePath;
}

void useUserThemes(int count, ThemeNames names) {
  // The set in place, by its name: its count, and "-long" for long names.
  static std::optional<std::string> current;
  std::optional<std::string> set;
  if (count >= 0) {
    // 100000 themes with long names make the set "100000-long", which is also the ending of its
    // folder when aside.
    set = fmt::format("{}{}", count, names == ThemeNames::Long ? "-long" : "");
  }
  if (set == current) {
    return;
  }
  const std::string live = hostPath(kUserDir);
  auto aside = [&](const std::string& name) { return fmt::format("{}.{}", live, name); };
  // Marks a set whose making finished.
  auto made = [&](const std::string& name) { return fmt::format("{}.{}.made", live, name); };
  // Exit handlers run in reverse order. Registered after `current`, `root` and the removal of a
  // temporary root, this one runs while all three are still intact.
  static const bool putAsideAtExit = std::atexit(putAside) == 0;
  (void)putAsideAtExit;
  if (current) {
    fs::rename(live, aside(*current));
  }
  // Cleared before the next set is made: should that throw, the record still agrees with the disk,
  // where nothing is in place.
  current.reset();
  if (!set) {
    return;
  }
  // The marker is written after the last theme, so a set cut off halfway has none and is removed
  // and written again.
  if (!fs::exists(made(*set))) {
    fs::remove_all(aside(*set));
    writeThemes(aside(*set), count, names);
    std::ofstream(made(*set)) << count << "\n";
  }
  fs::rename(aside(*set), live);
  current = set;
}

} // namespace bench_device
