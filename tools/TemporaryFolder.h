// A new private folder in the host's temporary directory, removed with all it holds (links
// removed, never followed) when the object goes away.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

class TemporaryFolder {
public:
  // "vantrel-<purpose>-XXXXXX", mode 0700; nullptr with a reason when it cannot be made.
  static std::unique_ptr<TemporaryFolder> make(const std::string& purpose, std::string* error);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return _path; }

private:
  explicit TemporaryFolder(std::filesystem::path path) : _path(std::move(path)) {}
  std::filesystem::path _path;
};
