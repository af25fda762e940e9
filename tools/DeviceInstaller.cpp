#include "DeviceInstaller.h"

#include <algorithm>
#include <fmt/core.h>
#include <fmt/ranges.h>
#include <fstream>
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

bool isUserData(std::string_view devicePath) {
  return devicePath == kUserData ||
         (devicePath.starts_with(kUserData) && devicePath[kUserData.size()] == '/');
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
  if (!device.remove(kUserData, error)) {
    return false;
  }
  for (const char* folder : kStandardFolders) {
    if (isUserData(folder) && !device.makeFolders(folder, error)) {
      return false;
    }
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

void DeviceInstaller::removeStale(const std::vector<StagedItem>& items) const {
  std::string manifest;
  if (!_device.readFile(kManifestPath, &manifest)) {
    return; // a first install
  }
  std::set<std::string, std::less<>> staged;
  for (const StagedItem& item : items) {
    staged.insert(item.devicePath);
  }
  std::vector<std::string> stale;
  std::istringstream lines(manifest);
  for (std::string line; std::getline(lines, line);) {
    // A list that names the user's data or a relative path was not written by an install.
    if (line.starts_with('/') && !isUserData(line) && !staged.contains(line)) {
      stale.push_back(line);
    }
  }
  // What a folder holds goes before the folder; a folder that holds anything else stays.
  std::sort(stale.rbegin(), stale.rend());
  for (const std::string& path : stale) {
    _device.removeEntry(path);
  }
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
  if (!scanStage(&items, error) || !makeStandardFolders(_device, error)) {
    return false;
  }
  removeStale(items);
  std::string manifest;
  for (const StagedItem& item : items) {
    if (!copyItem(item, error)) {
      return false;
    }
    manifest += item.devicePath + "\n";
  }
  if (!_device.writeFile(kManifestPath, manifest, 0644, error)) {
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
