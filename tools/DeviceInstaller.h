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
  // was installed, for the user. One that fails leaves each file the old or the new one, and
  // the next install completes it.
  bool install(std::string* summary, std::string* error) const;

  // Replaces /var/mobile with the device's standard folders in one step, then removes the old
  // tree (links removed, not followed). Refused while another file system is mounted in it.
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
  // The paths the last install listed, normalised, without any in the user's data.
  bool readManifest(std::vector<std::string>* paths, std::string* error) const;
  bool writeManifest(const std::vector<std::string>& paths, std::string* error) const;
  bool removeStale(std::vector<std::string> stale, std::string* error) const;
  bool copyItem(const StagedItem& item, std::string* error) const;
  std::string describe(const std::vector<StagedItem>& items) const;

  const DeviceTree& _device;
  std::filesystem::path _stage;
};
