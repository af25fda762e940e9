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

// tmpfs where there is one: the atomic-write tests flush thousands of files.
std::string makeBase() {
  std::string parent =
      access("/dev/shm", W_OK) == 0 ? "/dev/shm" : fs::temp_directory_path().string();
  std::string pattern = parent + "/vantrel-foundation-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder in " + parent);
  }
  return pattern;
}

struct Base {
  std::string path = makeBase();
  pid_t owner = getpid();
  Base() {
    fs::create_directories(path + "/root");
    fs::create_directories(path + "/outside");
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

const std::string& TestDevice::root() {
  base();
  return DeviceRoot::hostPath();
}

std::string TestDevice::outside() {
  return base().path + "/outside";
}

std::string TestDevice::freshFolder() {
  static int counter = 0;
  std::string device = "/t" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  fs::create_directories(hostPathOf(device));
  return device;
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
