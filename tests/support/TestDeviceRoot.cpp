/*
 * Makes one temporary folder, sets it as the process's device root and maps device paths into it.
 * The helpers reach the folder through host(), whose first call does the set-up, so tests need no
 * order of calls.
 */
#include "TestDeviceRoot.h"

#include "Foundation/DeviceRoot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace test_device_root {

const std::string& host() {
  // A static's initializer runs once; if it throws, the next call tries again.
  static const std::string root = [] {
    // In memory where the machine has it: the fault-injection suites make and remove
    // thousands of folders, which a disk's journal makes forty times slower.
    std::error_code noFolder;
    fs::path base = fs::is_directory("/dev/shm", noFolder) && access("/dev/shm", W_OK) == 0
                        ? fs::path("/dev/shm")
                        : fs::temp_directory_path();
    std::string pattern = (base / "vantrel-test-root-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    std::string error;
    if (!DeviceRoot::setPath(pattern, &error)) {
      throw std::runtime_error(error);
    }
    // Registered before `root` is complete, so at exit it runs after `root` is destroyed and must
    // not use it; it asks DeviceRoot for the path.
    std::atexit([] { fs::remove_all(DeviceRoot::hostPath()); });
    return DeviceRoot::hostPath();
  }();
  return root;
}

void reset() {
  for (const auto& entry : fs::directory_iterator(host())) {
    fs::remove_all(entry.path());
  }
}

std::string hostPath(const std::string& devicePath) {
  // The path needs a character other than '/': for "" or "/" the search gives npos and substr
  // throws std::out_of_range.
  return host() + "/" + devicePath.substr(devicePath.find_first_not_of('/'));
}

void write(const std::string& devicePath, const std::string& bytes) {
  fs::path path = hostPath(devicePath);
  fs::create_directories(path.parent_path());
  // The temporary stream closes at the end of the statement, so the bytes are in the file on
  // return.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void makeFolder(const std::string& devicePath) {
  fs::create_directories(hostPath(devicePath));
}

bool exists(const std::string& devicePath) {
  // A dangling link counts as existing, since links are not followed.
  return fs::exists(fs::symlink_status(hostPath(devicePath)));
}

} // namespace test_device_root
