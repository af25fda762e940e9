#include "UIWindowModule.h"

#include <dlfcn.h>

namespace {

// The folder of the library this code is in (the host platform's), with a trailing "/".
std::string hostLibraryFolder() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&hostLibraryFolder), &info) == 0 ||
      info.dli_fname == nullptr) {
    return {};
  }
  std::string path = info.dli_fname;
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

bool UIWindowModule::open(std::string* error) {
  std::string folder = hostLibraryFolder();
  if (folder.empty()) {
    *error = "cannot find the folder of the host library";
    return false;
  }
  std::string path = folder + kFileName;
  _handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (_handle == nullptr) {
    const char* reason = ::dlerror();
    *error = "no window is available in this build (" + std::string(reason ? reason : path) + ")";
    return false;
  }
  auto* openDisplay =
      reinterpret_cast<VantrelWindowOpenDisplayFunction*>(::dlsym(_handle, kOpenDisplaySymbol));
  _run = reinterpret_cast<VantrelWindowRunFunction*>(::dlsym(_handle, kRunSymbol));
  if (openDisplay == nullptr || _run == nullptr) {
    *error = path + " is not the window module";
    _run = nullptr;
    return false;
  }
  return openDisplay(error);
}

int UIWindowModule::run(UISimulatorScreen& screen) const {
  return _run != nullptr ? _run(&screen) : 1;
}
