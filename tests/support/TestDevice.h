// The device root of an in-process test: one temporary folder per process, set as the device
// root on first use and removed when the process that made it ends (never by a forked child
// that happens to exit). Beside the root lies a folder "outside" that nothing may reach through
// a device path. Test files alias it (`using root = TestDevice;`).
#pragma once

#include <string>

class TestDevice {
public:
  // The root's host path (base/root).
  static const std::string& host();
  // Removes everything inside the root.
  static void reset();
  // base/outside, holding "secret.txt".
  static std::string outside();
  // A new empty folder inside the root; its device path ("/t12-3").
  static std::string freshFolder();
  // The host path of a device path (with or without its leading '/').
  static std::string hostPath(const std::string& devicePath);

  // Writes a file at a device path, making its folders.
  static void write(const std::string& devicePath, const std::string& bytes);
  static void makeFolder(const std::string& devicePath);
  static bool exists(const std::string& devicePath);

  static void writeHostFile(const std::string& hostPath, const std::string& bytes);
  // The file's bytes, or "<missing>".
  static std::string readHostFile(const std::string& hostPath);
};
