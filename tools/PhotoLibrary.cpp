#include "PhotoLibrary.h"

#include <fmt/core.h>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

bool PhotoLibrary::isPicture(std::string_view bytes) {
  return bytes.starts_with("\x89PNG\r\n\x1a\n") || bytes.starts_with("\xFF\xD8\xFF");
}

bool PhotoLibrary::add(const std::vector<std::string>& hostFiles, std::string* error) const {
  struct Picture {
    std::string name, bytes;
  };
  std::vector<Picture> pictures;
  std::set<std::string> names;
  for (const std::string& file : hostFiles) {
    std::filesystem::path path(file);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      *error = ec ? fmt::format("{}: {}", file, ec.message()) : fmt::format("{}: not a file", file);
      return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) {
      *error = fmt::format("{}: cannot read", file);
      return false;
    }
    if (!isPicture(bytes.view())) {
      *error = fmt::format("{}: not a PNG or JPEG picture", file);
      return false;
    }
    std::string name = path.filename().string();
    if (!names.insert(name).second) {
      *error = fmt::format("{}: a second picture named {}", file, name);
      return false;
    }
    pictures.push_back({std::move(name), bytes.str()});
  }
  for (const Picture& picture : pictures) {
    if (!_device.writeFile(std::string(kFolder) + "/" + picture.name, picture.bytes, 0644, error)) {
      return false;
    }
  }
  return true;
}
