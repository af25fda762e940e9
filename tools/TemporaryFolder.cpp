/*
 * Makes a uniquely named folder on the host and ties its life to an object.
 */
#include "TemporaryFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fmt/core.h>

std::unique_ptr<TemporaryFolder> TemporaryFolder::make(const std::string& purpose,
                                                       std::string* error) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) {
    base = "/tmp";
  }
  std::string pattern = (base / fmt::format("vantrel-{}-XXXXXX", purpose)).string();
  // mkdtemp replaces the six X in place, so pattern then holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) {
    *error = fmt::format("cannot make a temporary folder in {}: {}", base.string(),
                         std::strerror(errno));
    return nullptr;
  }
  return std::unique_ptr<TemporaryFolder>(new TemporaryFolder(pattern));
}

TemporaryFolder::~TemporaryFolder() {
  // Takes the error from remove_all, which would otherwise throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);
}
