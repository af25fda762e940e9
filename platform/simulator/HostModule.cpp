#include "HostModule.h"

#include "Foundation/FileDescriptor.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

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

void* HostModule::load(const char* fileName, std::string* error) {
  std::string folder = hostLibraryFolder();
  if (folder.empty()) {
    *error = "cannot find the folder of the host library";
    return nullptr;
  }
  // A regular file, not a link planted beside the host library: opened without following one,
  // and loaded through the descriptor, which stays open while the module is loaded.
  std::string path = folder + fileName;
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  // Named as a person would read it; the load goes by the path as the loader found it.
  const std::string shown = std::filesystem::path(path).lexically_normal().string();
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = shown + " is not a regular file";
    return nullptr;
  }
  std::string procPath = "/proc/self/fd/" + std::to_string(fd.get());
  void* module = ::dlopen(procPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = ::dlerror();
    *error = shown + ": " + (reason != nullptr ? reason : "cannot be loaded");
    return nullptr;
  }
  fd.release();
  return module;
}

void* HostModule::lookUp(void* module, const char* symbol) {
  return module != nullptr ? ::dlsym(module, symbol) : nullptr;
}
