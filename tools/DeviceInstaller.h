// Lays out a device: the folders every device has, the device's system and the package from
// the staged tree, and erasing the user's data. The user's data in /var/mobile is never touched
// by an install: the stage may not put anything there.
#pragma once

#include "DeviceTree.h"

#include <filesystem>
#include <string>
#include <vector>

class DeviceInstaller {
public:
  DeviceInstaller(const DeviceTree& device, std::filesystem::path stage);

  // Copies the staged tree into the device, replacing what the previous install put there
  // (files it installed that the stage no longer has are removed). Returns a summary of what
  // was installed, for the user.
  bool install(std::string* summary, std::string* error) const;

  // Removes everything in /var/mobile (links removed, not followed), then recreates the
  // device's standard folders there.
  static bool erase(const DeviceTree& device, std::string* error);

  // Creates the folders every device has.
  static bool makeStandardFolders(const DeviceTree& device, std::string* error);

  // Where the list of installed paths is kept in the device.
  static constexpr const char* kManifestPath = "/var/lib/vantrel-sim/installed.list";

private:
  struct StagedItem {
    std::string devicePath; // "/Applications/Vantrel.app/Vantrel"
    std::filesystem::file_type type;
  };
  bool scanStage(std::vector<StagedItem>* items, std::string* error) const;
  void removeStale(const std::vector<StagedItem>& items) const;
  bool copyItem(const StagedItem& item, std::string* error) const;
  std::string describe(const std::vector<StagedItem>& items) const;

  const DeviceTree& _device;
  std::filesystem::path _stage;
};
