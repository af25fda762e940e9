// A Debian package (.deb) read whole through libarchive: its control fields and the files and
// folders of its data. Only regular files and folders are taken, at paths that stay inside
// the tree they are unpacked in: a link, a device file, an absolute or a ".." path is refused.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class DebianPackage {
public:
  struct Entry {
    std::string path; // "/Library/Application Support/Vantrel/Dusk/Info.plist"
    bool folder = false;
    mode_t mode = 0644;
    std::string contents;
  };

  static constexpr std::size_t kMaximumFileBytes = 64u << 20;
  static constexpr std::size_t kMaximumDataBytes = 256u << 20; // unpacked
  static constexpr std::size_t kMaximumEntries = 100000;

  // Reads the package at a host path; nullptr with "what: why" when it is no package, or one
  // that would reach outside the tree it is unpacked in.
  static std::unique_ptr<DebianPackage> read(const std::string& hostPath, std::string* error);

  // A field of the control file ("Package", "Version"); "" when missing.
  std::string field(const std::string& name) const;
  const std::string& control() const { return _control; }
  const std::vector<Entry>& entries() const { return _entries; }

private:
  std::string _control;
  std::map<std::string, std::string> _fields;
  std::vector<Entry> _entries;
};
