// Debian packages installed into a device, as the device's package manager would: each file
// written inside the device root (never through a link), a package never replaces a file it
// does not own, and never touches the user's data in /var/mobile. What each package put
// there is kept in /var/lib/vantrel-sim/packages/NAME.list, its control file beside it.
#pragma once

#include "DebianPackage.h"
#include "DeviceTree.h"

#include <string>
#include <vector>

class PackageInstaller {
public:
  explicit PackageInstaller(const DeviceTree& device) : _device(device) {}

  static constexpr const char* kRecordFolder = "/var/lib/vantrel-sim/packages";

  // Installs (or upgrades) the package; on failure every file is as it was.
  bool install(const DebianPackage& package, std::string* summary, std::string* error) const;
  // Removes what the package installed: its files, and its folders once empty.
  bool uninstall(const std::string& name, std::string* summary, std::string* error) const;
  struct Installed {
    std::string name, version, description;
  };
  // The installed packages, by name.
  bool list(std::vector<Installed>* packages, std::string* error) const;

  // "" when `name` may name a package (lower-case letters, digits, "+", "-", "."), else why.
  static std::string checkName(const std::string& name);

private:
  bool readList(const std::string& name, std::vector<std::string>* paths, std::string* error) const;
  std::string owner(const std::string& path, const std::string& except) const;

  const DeviceTree& _device;
};
