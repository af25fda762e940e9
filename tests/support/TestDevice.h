// A temporary device root for this test process, removed when the process that made it ends.
// Beside the root lies a folder "outside" that nothing may reach through a device path.
#pragma once

#include <string>

class TestDevice {
public:
  // base/root, set as the device root on first use.
  static const std::string& root();
  // base/outside, holding "secret.txt".
  static std::string outside();
  // A new empty folder inside the root; its device path ("/t12-3").
  static std::string freshFolder();
  static std::string hostPathOf(const std::string& devicePath) { return root() + devicePath; }

  static void writeHostFile(const std::string& hostPath, const std::string& bytes);
  // The file's bytes, or "<missing>".
  static std::string readHostFile(const std::string& hostPath);
};
