/*
 * Installs, removes and lists packages, with the record files in the device as the only state kept
 * between runs. install reads the old list to learn which paths the package already owns, writes
 * the entries, then saves the new control file and list; uninstall works from that list. Packages
 * are found by their control files, while ownership comes from the lists, so the two records
 * belong together. Several branches depend on errno as the device call left it, so nothing that
 * may change it can go between such a call and its test.
 */
#include "PackageInstaller.h"

#include "DeviceInstaller.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fmt/core.h>
#include <set>
#include <sstream>

namespace {

constexpr std::size_t kMaximumListBytes = 16u << 20;

std::string recordPath(const std::string& name, const char* kind) {
  return fmt::format("{}/{}.{}", PackageInstaller::kRecordFolder, name, kind);
}

// The slash test keeps the match to whole components: "/var/mobile/Media" is protected,
// "/var/mobile2" is not.
bool isProtected(const std::string& path) {
  for (std::string_view folder : {"/var/mobile", "/var/lib/vantrel-sim"}) {
    if (path == folder || (path.starts_with(folder) && path[folder.size()] == '/')) {
      return true;
    }
  }
  return false;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) {
      out.push_back(line);
    }
  }
  return out;
}

} // namespace

// The name becomes part of a record path. With no slash allowed and no dot in front, it cannot
// lead out of the record folder.
std::string PackageInstaller::checkName(const std::string& name) {
  if (name.size() < 2 || !(std::islower(static_cast<unsigned char>(name[0])) ||
                           std::isdigit(static_cast<unsigned char>(name[0])))) {
    return "a package name has two characters or more and starts with a lower-case letter or "
           "a digit";
  }
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (!(std::islower(u) || std::isdigit(u) || c == '+' || c == '-' || c == '.')) {
      return "a package name holds only lower-case letters, digits, \"+\", \"-\" and \".\"";
    }
  }
  return "";
}

// A missing list counts as success with no paths, so a first install goes through the same steps
// as an upgrade. A caller that must tell a missing list from an empty one has to look for the file
// itself.
bool PackageInstaller::readList(const std::string& name, std::vector<std::string>* paths,
                                std::string* error) const {
  std::string text;
  paths->clear();
  if (!_device.readFile(recordPath(name, "list"), kMaximumListBytes, &text)) {
    if (errno == ENOENT) {
      return true;
    }
    *error = fmt::format("{}: cannot read: {}", _device.hostPathOf(recordPath(name, "list")),
                         std::strerror(errno));
    return false;
  }
  *paths = lines(text);
  return true;
}

// The package (or "the system") that owns `path`, other than `except`; "" for none.
std::string PackageInstaller::owner(const std::string& path, const std::string& except) const {
  // The result only words a refusal, so records that cannot be read are passed over and at worst
  // the owner goes unnamed.
  std::string text;
  if (_device.readFile(DeviceInstaller::kManifestPath, kMaximumListBytes, &text)) {
    for (const std::string& line : lines(text)) {
      if (line == path) {
        return "the system vantrel-sim install lays out";
      }
    }
  }
  std::vector<Installed> packages;
  std::string ignored;
  list(&packages, &ignored);
  for (const Installed& package : packages) {
    std::vector<std::string> paths;
    if (package.name != except && readList(package.name, &paths, &ignored) &&
        std::find(paths.begin(), paths.end(), path) != paths.end()) {
      return "the package " + package.name;
    }
  }
  return "";
}

bool PackageInstaller::install(const DebianPackage& package, std::string* summary,
                               std::string* error) const {
  std::string name = package.field("Package");
  if (std::string why = checkName(name); !why.empty()) {
    *error = fmt::format("the package's name \"{}\" is refused: {}", name, why);
    return false;
  }
  std::vector<std::string> previous;
  if (!readList(name, &previous, error)) {
    return false;
  }
  std::set<std::string> mine(previous.begin(), previous.end());
  // Goes over all entries before the first write, so a refusal here leaves the device untouched.
  for (const DebianPackage::Entry& entry : package.entries()) {
    if (isProtected(entry.path)) {
      *error = fmt::format("{}: the package would write into the user's data or vantrel-sim's "
                           "records: refused",
                           entry.path);
      return false;
    }
  }

  // Files first written by this install, removed again should a later one fail.
  std::vector<std::string> written;
  auto undo = [&] {
    std::string ignored;
    for (auto it = written.rbegin(); it != written.rend(); ++it) {
      _device.removeEntry(*it, &ignored);
    }
    return false;
  };
  std::vector<std::string> installed;
  std::size_t files = 0;
  for (const DebianPackage::Entry& entry : package.entries()) {
    installed.push_back(entry.path);
    if (entry.folder) {
      if (!_device.makeFolders(entry.path, error)) {
        return undo();
      }
      continue;
    }
    ++files;
    // Only a path in the package's old list may be replaced. For any other, writeFile itself fails
    // when a file is there, so no separate check can go stale before the write.
    bool upgrade = mine.count(entry.path) != 0;
    std::string reason;
    // Adding 0600 leaves the owner able to read and write the file: a mode of 0444 lands as 0644.
    if (!_device.writeFile(entry.path, entry.contents, entry.mode | 0600, &reason, upgrade)) {
      if (!upgrade && errno == EEXIST) {
        std::string by = owner(entry.path, name);
        *error = fmt::format("{} is already in the device{}: not replaced", entry.path,
                             by.empty() ? "" : " (from " + by + ")");
      } else {
        *error = reason;
      }
      return undo();
    }
    if (!upgrade) {
      written.push_back(entry.path);
    }
  }
  std::string list;
  for (const std::string& path : installed) {
    list += path + "\n";
  }
  if (!_device.writeFile(recordPath(name, "control"), package.control(), 0644, error) ||
      !_device.writeFile(recordPath(name, "list"), list, 0644, error)) {
    return undo();
  }
  // What the old version had and this one has not goes, folders once empty.
  std::set<std::string> now(installed.begin(), installed.end());
  std::string ignored;
  // Goes backwards through the recorded order, so a folder recorded ahead of its contents is tried
  // after them. Failures are ignored, as the new version is already in place and recorded.
  for (auto it = previous.rbegin(); it != previous.rend(); ++it) {
    if (now.count(*it) == 0 && !isProtected(*it)) {
      _device.removeEntry(*it, &ignored);
    }
  }
  *summary = fmt::format("installed {} {} into {}: {} {}\n", name, package.field("Version"),
                         _device.hostPath().string(), files, files == 1 ? "file" : "files");
  return true;
}

// Sorting the paths in descending order puts "/usr/lib/a" before "/usr/lib", since a prefix sorts
// lower. The caller must pass in an empty error, because its being empty is what selects the
// message that no such package is installed.
bool PackageInstaller::uninstall(const std::string& name, std::string* summary,
                                 std::string* error) const {
  std::vector<std::string> paths;
  if (!checkName(name).empty() || !readList(name, &paths, error) ||
      (paths.empty() && _device.openFile(recordPath(name, "list")) < 0)) {
    if (error->empty()) {
      *error =
          fmt::format("no package named \"{}\" is installed (vantrel-sim list shows them)", name);
    }
    return false;
  }
  // Deepest first, so that each folder is empty by the time it comes.
  std::sort(paths.begin(), paths.end(), std::greater<>());
  for (const std::string& path : paths) {
    if (isProtected(path)) {
      continue;
    }
    // An entry already gone is no error, and a stop here leaves the records in place, so the same
    // uninstall can be run again.
    if (!_device.removeEntry(path, error)) {
      return false;
    }
  }
  if (!_device.removeEntry(recordPath(name, "list"), error) ||
      !_device.removeEntry(recordPath(name, "control"), error)) {
    return false;
  }
  // The records' folders too, once no package is left (the system's own list stays).
  for (const char* folder : {kRecordFolder, "/var/lib/vantrel-sim", "/var/lib"}) {
    // A folder that still holds something stays without an error, so going from the inner folder
    // outwards needs no check between steps.
    if (!_device.removeEntry(folder, error)) {
      return false;
    }
  }
  *summary = fmt::format("removed {} from {}\n", name, _device.hostPath().string());
  return true;
}

bool PackageInstaller::list(std::vector<Installed>* packages, std::string* error) const {
  packages->clear();
  std::vector<std::string> names;
  std::string reason;
  if (!_device.list(kRecordFolder, &names, &reason)) {
    if (errno == ENOENT) {
      return true;
    }
    *error = reason;
    return false;
  }
  std::sort(names.begin(), names.end());
  for (const std::string& file : names) {
    if (!file.ends_with(".control")) {
      continue;
    }
    std::string control;
    // Drops the eight characters of ".control": "foo.control" gives "foo". A package whose control
    // file cannot be read is still listed, with version and description empty.
    Installed package{file.substr(0, file.size() - 8), "", ""};
    if (_device.readFile(std::string(kRecordFolder) + "/" + file, kMaximumListBytes, &control)) {
      auto value = [](const std::string& line, std::size_t from) {
        // For "Version: 1.2" the search starts at 8, finds the 1 at index 9 and yields "1.2"; a
        // field with nothing after the colon yields an empty string.
        std::size_t start = line.find_first_not_of(' ', from);
        return start == std::string::npos ? std::string() : line.substr(start);
      };
      for (const std::string& line : lines(control)) {
        if (line.starts_with("Version:")) {
          package.version = value(line, 8);
        } else if (line.starts_with("Description:")) {
          package.description = value(line, 12);
        }
      }
    }
    packages->push_back(std::move(package));
  }
  return true;
}
