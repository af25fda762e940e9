/*
 * Keeps a temporary folder for the process and offers file helpers that work on it by device path
 * or by host path. The device-path helpers go through hostPath() and host(), which build the
 * folder and set the device root on first use. writeHostFile() and readHostFile() touch no shared
 * state, so they also work before that.
 */
#include "TestDevice.h"

#include "Foundation/DeviceRoot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// tmpfs where there is one: the atomic-write tests flush thousands of files and the
// fault-injection suites make and remove thousands of folders.
std::string makeBase() {
  std::string parent =
      access("/dev/shm", W_OK) == 0 ? "/dev/shm" : fs::temp_directory_path().string();
  std::string pattern = parent + "/vantrel-test-device-XXXXXX";
  // mkdtemp replaces the X's in place, so `pattern` is the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder in " + parent);
  }
  return pattern;
}

struct Base {
  std::string path = makeBase();
  // Remembered at construction, so that a forked copy of this object can tell it is not the owner.
  pid_t owner = getpid();
  Base() {
    fs::create_directories(path + "/root");
    fs::create_directories(path + "/outside");
    // Must stay a host-path call: write() would enter base() again while its static is still being
    // constructed.
    TestDevice::writeHostFile(path + "/outside/secret.txt", "secret");
    std::string error;
    if (!DeviceRoot::setPath(path + "/root", &error)) {
      throw std::runtime_error(error);
    }
  }
  ~Base() {
    // Forked children leave with _exit, but a stray exit() must not remove the parent's files.
    if (getpid() == owner) {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  }
};

Base& base() {
  static Base instance;
  return instance;
}

} // namespace

const std::string& TestDevice::host() {
  // Called for its effect: the root has to be set before hostPath() is asked for it.
  base();
  return DeviceRoot::hostPath();
}

void TestDevice::reset() {
  for (const auto& entry : fs::directory_iterator(host())) {
    // The root folder itself stays, and a link is removed without touching its target.
    fs::remove_all(entry.path());
  }
}

std::string TestDevice::outside() {
  return base().path + "/outside";
}

std::string TestDevice::freshFolder() {
  static int counter = 0;
  // A fork copies the counter, so the process id keeps the names of parent and child apart.
  std::string device = "/t" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  fs::create_directories(hostPath(device));
  return device;
}

std::string TestDevice::hostPath(const std::string& devicePath) {
  // "/a/b" and "a/b" give the same path; "" and "/" give the root with a trailing slash. The text
  // is only joined: ".." and links are left as they are.
  std::size_t start = devicePath.find_first_not_of('/');
  return host() + "/" + (start == std::string::npos ? "" : devicePath.substr(start));
}

void TestDevice::write(const std::string& devicePath, const std::string& bytes) {
  fs::path path = hostPath(devicePath);
  fs::create_directories(path.parent_path());
  writeHostFile(path, bytes);
}

void TestDevice::makeFolder(const std::string& devicePath) {
  fs::create_directories(hostPath(devicePath));
}

bool TestDevice::exists(const std::string& devicePath) {
  // symlink_status does not follow the link, so a dangling one counts as existing.
  return fs::exists(fs::symlink_status(hostPath(devicePath)));
}

void TestDevice::writeHostFile(const std::string& hostPath, const std::string& bytes) {
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string TestDevice::readHostFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) {
    return "<missing>";
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
