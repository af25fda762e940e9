/*
 * Brings pictures into the photo folder in two passes. The first loads every host file into memory
 * and checks it, so that a bad one is found before anything is written; the second picks names and
 * writes. Names in use are kept in one set, filled from a listing of the folder and then with each
 * name tried, so files of the same call cannot collide either.
 */
#include "PhotoLibrary.h"

#include <cerrno>
#include <fmt/core.h>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

// Compares only the opening signature, eight bytes for PNG and three for JPEG; an empty file
// matches neither.
bool PhotoLibrary::isPicture(std::string_view bytes) {
  return bytes.starts_with("\x89PNG\r\n\x1a\n") || bytes.starts_with("\xFF\xD8\xFF");
}

bool PhotoLibrary::add(const std::vector<std::string>& hostFiles, std::vector<Added>* added,
                       std::string* error) const {
  struct Picture {
    std::string name, bytes;
  };
  std::vector<Picture> pictures;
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
    // An empty file sets the failure on bytes rather than on in, so it passes here and is turned
    // down by isPicture.
    if (!in) {
      *error = fmt::format("{}: cannot read", file);
      return false;
    }
    if (!isPicture(bytes.view())) {
      *error = fmt::format("{}: not a PNG or JPEG picture", file);
      return false;
    }
    pictures.push_back({path.filename().string(), bytes.str()});
  }
  std::vector<std::string> present;
  if (!_device.list(kFolder, &present, error)) {
    return false;
  }
  std::set<std::string> taken(present.begin(), present.end());
  added->clear();
  // What this call added goes again when a later write fails: all of them are added, or none.
  auto undo = [&] {
    for (const Added& photo : *added) {
      std::string ignored;
      _device.removeEntry(std::string(kFolder) + "/" + photo.name, &ignored);
    }
    added->clear();
    *error += ": no picture added";
    return false;
  };
  for (const Picture& picture : pictures) {
    std::string name = picture.name;
    for (;;) {
      if (taken.contains(name)) {
        name = freeName(name, taken);
      }
      // Entered before the write, so that after EEXIST the next turn finds the name taken and
      // moves on to another.
      taken.insert(name);
      // Never over a photo that is there, even one that appeared since the folder was listed.
      if (_device.writeFile(std::string(kFolder) + "/" + name, picture.bytes, 0644, error, false)) {
        break;
      }
      if (errno != EEXIST) {
        return undo();
      }
    }
    added->push_back({picture.name, std::move(name)});
  }
  return true;
}

std::string PhotoLibrary::freeName(const std::string& name, const std::set<std::string>& taken) {
  std::size_t dot = name.rfind('.');
  // A leading dot begins no extension: ".png" is all stem and becomes ".png 2".
  if (dot == 0 || dot == std::string::npos) {
    dot = name.size();
  }
  const std::string stem = name.substr(0, dot), extension = name.substr(dot);
  std::size_t digits = stem.size();
  while (digits > 0 && stem[digits - 1] >= '0' && stem[digits - 1] <= '9') {
    --digits;
  }
  const std::size_t width = stem.size() - digits;
  // A numbered photo ("IMG_0001") takes the next free number of its series, as the camera
  // numbers them; any other name gets " 2", " 3", ...
  if (width > 0 && width <= 9) {
    // "DSC_0099.JPG" has the prefix "DSC_" and width 4, so n starts at 100 and gives
    // "DSC_0100.JPG". The width is a minimum: 9999 goes on to 10000. Runs of more than nine digits
    // skip this branch, which keeps stoul in range.
    const std::string prefix = stem.substr(0, digits);
    for (unsigned long n = std::stoul(stem.substr(digits)) + 1;; ++n) {
      std::string candidate = fmt::format("{}{:0{}}{}", prefix, n, width, extension);
      if (!taken.contains(candidate)) {
        return candidate;
      }
    }
  }
  for (unsigned long n = 2;; ++n) {
    std::string candidate = fmt::format("{} {}{}", stem, n, extension);
    if (!taken.contains(candidate)) {
      return candidate;
    }
  }
}
