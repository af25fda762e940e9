#include "DeviceInstaller.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fmt/core.h>
#include <fmt/ranges.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

namespace {

constexpr std::string_view kUserData = "/var/mobile";

constexpr const char* kStandardFolders[] = {
    "/Applications",
    "/Library/Application Support",
    "/Library/MobileSubstrate/DynamicLibraries",
    "/Library/Preferences",
    "/System/Library/CoreServices",
    "/tmp",
    "/usr/lib",
    "/var/mobile/Library/Caches",
    "/var/mobile/Library/Preferences",
    "/var/mobile/Media/DCIM/100APPLE",
};

// Far more than any list an install writes (a line per staged path).
constexpr std::size_t kMaximumManifestSize = 8u << 20;

// Where an erase builds the new, empty user data and then leaves the old one to be removed.
constexpr std::string_view kErasing = "/var/.mobile.erasing";

bool isUserData(std::string_view devicePath) {
  return devicePath == kUserData ||
         (devicePath.starts_with(kUserData) && devicePath[kUserData.size()] == '/');
}

// A listed path in the one spelling an install writes ("/a/b"): empty components and "." are
// dropped, so "//var/mobile" and "/var/./mobile" are seen as the user's data. Nothing for a
// relative path, or one with "..", which no install writes.
std::optional<std::string> normalPath(std::string_view line) {
  if (!line.starts_with('/')) {
    return std::nullopt;
  }
  std::string out;
  while (!line.empty()) {
    std::size_t slash = line.find('/');
    std::string_view part = line.substr(0, slash);
    line.remove_prefix(slash == std::string_view::npos ? line.size() : slash + 1);
    if (part == "..") {
      return std::nullopt;
    }
    if (!part.empty() && part != ".") {
      out += '/';
      out += part;
    }
  }
  return out.empty() ? std::nullopt : std::optional<std::string>(std::move(out));
}

std::string_view parentOf(std::string_view devicePath) {
  return devicePath.substr(0, devicePath.rfind('/'));
}

std::string_view nameOf(std::string_view devicePath) {
  return devicePath.substr(devicePath.rfind('/') + 1);
}

} // namespace

DeviceInstaller::DeviceInstaller(const DeviceTree& device, std::filesystem::path stage)
    : _device(device), _stage(std::move(stage)) {}

bool DeviceInstaller::makeStandardFolders(const DeviceTree& device, std::string* error) {
  for (const char* folder : kStandardFolders) {
    if (!device.makeFolders(folder, error)) {
      return false;
    }
  }
  return true;
}

bool DeviceInstaller::erase(const DeviceTree& device, std::string* error) {
  const std::string erasing(kErasing);
  // What an erase that failed earlier left behind.
  if (!device.remove(erasing, error)) {
    return false;
  }
  // A file system mounted in the user's data would be moved along or walked into.
  if (!device.isOneFileSystem(kUserData, error)) {
    *error += ": nothing erased; unmount it first";
    return false;
  }
  // The new, empty user data is made beside the old and swapped in in one step, so the user's
  // data is the old or the new whatever fails; only then is the old removed.
  for (const char* folder : kStandardFolders) {
    if (isUserData(folder) &&
        !device.makeFolders(
            erasing + std::string(std::string_view(folder).substr(kUserData.size())), error)) {
      std::string ignored;
      device.remove(erasing, &ignored);
      *error += ": nothing erased";
      return false;
    }
  }
  if (!device.exchange(erasing, kUserData, error)) {
    std::string ignored;
    device.remove(erasing, &ignored);
    *error += ": nothing erased";
    return false;
  }
  if (!device.remove(erasing, error)) {
    *error = fmt::format("the user's data is erased, but its old files in {} are not all removed "
                         "({}): run erase again",
                         device.hostPathOf(erasing), *error);
    return false;
  }
  return true;
}

bool DeviceInstaller::scanStage(std::vector<StagedItem>* items, std::string* error) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(_stage, ec)) {
    *error = fmt::format("no staged package at {}: build the stage target first", _stage.string());
    return false;
  }
  for (fs::recursive_directory_iterator it(_stage, ec), end; !ec && it != end; it.increment(ec)) {
    std::string devicePath = "/";
    devicePath += it->path().lexically_relative(_stage).generic_string();
    fs::file_type type = it->symlink_status().type();
    if (isUserData(devicePath)) {
      *error = fmt::format("the stage puts {} into the user's data: nothing installed", devicePath);
      return false;
    }
    if (type == fs::file_type::symlink) {
      // Only links to a neighbour (a library's versioned name) make sense in a package.
      std::string target = fs::read_symlink(it->path(), ec).string();
      if (ec || target.empty() || target.find('/') != std::string::npos || target == "..") {
        *error =
            fmt::format("staged link {} leaves its folder: nothing installed", it->path().string());
        return false;
      }
    } else if (type != fs::file_type::directory && type != fs::file_type::regular) {
      *error = fmt::format("staged {} is neither a file, a folder nor a link: nothing installed",
                           it->path().string());
      return false;
    }
    items->push_back({std::move(devicePath), type});
  }
  if (ec) {
    *error = fmt::format("cannot read the stage {}: {}", _stage.string(), ec.message());
    return false;
  }
  // Folders before what they hold.
  std::sort(items->begin(), items->end(),
            [](const StagedItem& a, const StagedItem& b) { return a.devicePath < b.devicePath; });
  return true;
}

bool DeviceInstaller::readManifest(std::vector<std::string>* paths, std::string* error) const {
  std::string manifest;
  if (!_device.readFile(kManifestPath, kMaximumManifestSize, &manifest)) {
    if (errno == ENOENT) {
      return true; // a first install
    }
    *error = errno == EFBIG
                 ? fmt::format("{} is larger than {} MiB: not a list an install wrote; nothing "
                               "installed",
                               _device.hostPathOf(kManifestPath), kMaximumManifestSize >> 20)
                 : fmt::format("cannot read {}: {}; nothing installed",
                               _device.hostPathOf(kManifestPath), std::strerror(errno));
    return false;
  }
  std::istringstream lines(manifest);
  for (std::string line; std::getline(lines, line);) {
    // A path that names the user's data, however spelt, was not written by an install.
    std::optional<std::string> path = normalPath(line);
    if (path && !isUserData(*path)) {
      paths->push_back(std::move(*path));
    }
  }
  return true;
}

bool DeviceInstaller::writeManifest(const std::vector<std::string>& paths,
                                    std::string* error) const {
  std::string manifest;
  for (const std::string& path : paths) {
    manifest += path + "\n";
  }
  return _device.writeFile(kManifestPath, manifest, 0644, error);
}

bool DeviceInstaller::removeStale(std::vector<std::string> stale, std::string* error) const {
  // What a folder holds goes before the folder; a folder that holds anything else stays.
  std::sort(stale.rbegin(), stale.rend());
  for (const std::string& path : stale) {
    if (!_device.removeEntry(path, error)) {
      return false;
    }
  }
  return true;
}

bool DeviceInstaller::copyItem(const StagedItem& item, std::string* error) const {
  namespace fs = std::filesystem;
  fs::path source = _stage / item.devicePath.substr(1);
  if (item.type == fs::file_type::directory) {
    return _device.makeFolders(item.devicePath, error);
  }
  std::error_code ec;
  if (item.type == fs::file_type::symlink) {
    return _device.makeLink(item.devicePath, fs::read_symlink(source, ec).string(), error);
  }
  std::ifstream in(source, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  if (!in) {
    *error = fmt::format("cannot read {}", source.string());
    return false;
  }
  auto mode = static_cast<mode_t>(fs::status(source, ec).permissions() & fs::perms::mask);
  return _device.writeFile(item.devicePath, contents.str(), mode & 0777, error);
}

bool DeviceInstaller::install(std::string* summary, std::string* error) const {
  std::vector<StagedItem> items;
  std::vector<std::string> old;
  if (!scanStage(&items, error) || !readManifest(&old, error) ||
      !makeStandardFolders(_device, error)) {
    return false;
  }
  std::sort(old.begin(), old.end());
  old.erase(std::unique(old.begin(), old.end()), old.end());
  std::set<std::string> staged, listed(old.begin(), old.end());
  for (const StagedItem& item : items) {
    staged.insert(item.devicePath);
    listed.insert(item.devicePath);
  }
  std::vector<std::string> stale;
  std::set_difference(old.begin(), old.end(), staged.begin(), staged.end(),
                      std::back_inserter(stale));
  // First the list of all that this install and the one before may have put there: an install
  // that fails halfway leaves every file the old one or the new one, and the next install
  // still knows what to replace or remove.
  if (!writeManifest({listed.begin(), listed.end()}, error)) {
    return false;
  }
  for (const StagedItem& item : items) {
    if (!copyItem(item, error)) {
      *error += ": the install is incomplete; run install again";
      return false;
    }
  }
  if (!removeStale(std::move(stale), error) ||
      !writeManifest({staged.begin(), staged.end()}, error)) {
    *error += ": the install is incomplete; run install again";
    return false;
  }
  *summary = describe(items);
  return true;
}

std::string DeviceInstaller::describe(const std::vector<StagedItem>& items) const {
  std::vector<std::string_view> installed, themes;
  std::size_t files = 0;
  for (const StagedItem& item : items) {
    std::string_view path = item.devicePath, folder = parentOf(path), name = nameOf(path);
    bool isFolder = item.type == std::filesystem::file_type::directory;
    files += isFolder ? 0 : 1;
    if (isFolder && folder == "/Library/Application Support/Vantrel") {
      themes.push_back(name);
    } else if ((isFolder && name.ends_with(".app")) ||
               (!isFolder &&
                (folder == "/Library/MobileSubstrate/DynamicLibraries" || folder == "/usr/lib") &&
                !name.ends_with(".plist"))) {
      installed.push_back(name);
    }
  }
  std::string text = fmt::format("installed {} files into {}", files, _device.hostPath().string());
  text += installed.empty() ? "\n" : fmt::format(": {}\n", fmt::join(installed, ", "));
  if (!themes.empty()) {
    text += fmt::format("system themes: {}\n", fmt::join(themes, ", "));
  }
  return text;
}
