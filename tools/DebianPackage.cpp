/*
 * Unpacks a package in memory, in two layers. DebianPackage::read walks the outer ar archive and
 * passes its control and data members to readTar, which opens each with a second libarchive reader
 * and turns it into entries with checked paths. Once the format, control and data parts have all
 * been seen, the control text is split into the fields that field() looks up. A failure at any
 * step sets the error and yields no package, never a partial one.
 */
#include "DebianPackage.h"

#include "HostFile.h"

#include <archive.h>
#include <archive_entry.h>
#include <fmt/core.h>
#include <sstream>

namespace {

// Frees the libarchive handle on every return path. A copy would free it twice, so it must not be
// copied.
struct ArchiveReader {
  archive* a = archive_read_new();
  ~ArchiveReader() { archive_read_free(a); }
};

// "./Library/x" as "/Library/x", "" for the top folder itself; false for a path that would
// leave the tree.
bool normalised(const std::string& raw, std::string* path) {
  std::string out;
  std::stringstream parts(raw);
  std::string part;
  if (raw.starts_with("/")) {
    return false;
  }
  while (std::getline(parts, part, '/')) {
    if (part.empty() || part == ".") {
      continue;
    }
    // Refused wherever it stands, so "a/../b" fails too, although it would stay inside the tree.
    if (part == "..") {
      return false;
    }
    out += "/" + part;
  }
  *path = out;
  return true;
}

// Reads a tar member (control.tar.*, data.tar.*) of the package from memory.
bool readTar(const std::string& bytes, const std::string& member,
             std::vector<DebianPackage::Entry>* entries, std::string* error) {
  ArchiveReader reader;
  archive_read_support_filter_all(reader.a);
  archive_read_support_format_tar(reader.a);
  // libarchive reads straight from this buffer without copying it, so the bytes must outlive the
  // reader.
  if (archive_read_open_memory(reader.a, bytes.data(), bytes.size()) != ARCHIVE_OK) {
    *error = fmt::format("{}: {}", member, archive_error_string(reader.a));
    return false;
  }
  std::size_t total = 0;
  archive_entry* entry = nullptr;
  int status;
  while ((status = archive_read_next_header(reader.a, &entry)) == ARCHIVE_OK) {
    const char* name = archive_entry_pathname(entry);
    std::string raw = name != nullptr ? name : "";
    DebianPackage::Entry out;
    if (!normalised(raw, &out.path)) {
      *error = fmt::format("{}: a path that leaves the device: refused", raw);
      return false;
    }
    mode_t type = archive_entry_filetype(entry);
    // A hard link is marked by its target name and not by the entry's type, so it needs a test of
    // its own.
    if (archive_entry_hardlink(entry) != nullptr || type == AE_IFLNK) {
      *error = fmt::format("{}: a link in the package: refused", raw);
      return false;
    }
    if (type != AE_IFREG && type != AE_IFDIR) {
      *error = fmt::format("{}: neither a file nor a folder: refused", raw);
      return false;
    }
    // Tested before the entry is added, so exactly kMaximumEntries fit.
    if (entries->size() == DebianPackage::kMaximumEntries) {
      *error = fmt::format("{}: more than {} entries", member, DebianPackage::kMaximumEntries);
      return false;
    }
    out.folder = type == AE_IFDIR;
    // Keeps only the permission bits: 04755 becomes 0755, without set-user-ID.
    out.mode = archive_entry_perm(entry) & 0777;
    if (!out.folder) {
      la_int64_t size = archive_entry_size(entry);
      // The size is only the header's claim, so it is checked before memory is reserved for it.
      // Comparing with what is left of the limit avoids an overflow in adding to total, which
      // never exceeds the limit: after 200 MiB, a file of 57 MiB is refused because 56 are left.
      if (size < 0 || static_cast<std::size_t>(size) > DebianPackage::kMaximumDataBytes - total) {
        *error = fmt::format("{}: larger than {} unpacked", member,
                             HostFile::sizeText(DebianPackage::kMaximumDataBytes));
        return false;
      }
      out.contents.resize(static_cast<std::size_t>(size));
      la_ssize_t n = archive_read_data(reader.a, out.contents.data(), out.contents.size());
      if (n != size) {
        *error = fmt::format("{}: {}", raw, n < 0 ? archive_error_string(reader.a) : "cut short");
        return false;
      }
      total += out.contents.size();
    }
    // The top folder itself has an empty path and is not listed.
    if (!out.path.empty()) {
      entries->push_back(std::move(out));
    }
  }
  // The loop stops at any status but ARCHIVE_OK, warnings included; only a proper end of the
  // archive counts as success.
  if (status != ARCHIVE_EOF) {
    *error = fmt::format("{}: {}", member, archive_error_string(reader.a));
    return false;
  }
  return true;
}

} // namespace

std::unique_ptr<DebianPackage> DebianPackage::read(const std::string& hostPath,
                                                   std::string* error) {
  std::string bytes;
  if (!HostFile::read(hostPath, kMaximumFileBytes, &bytes, error)) {
    return nullptr;
  }
  auto notPackage = [&](const std::string& why) {
    *error = fmt::format("{}: not a Debian package: {}", hostPath, why);
    return nullptr;
  };
  ArchiveReader reader;
  // Only ar is enabled, without decompression, since the compression is inside the tar members,
  // where readTar handles it.
  archive_read_support_format_ar(reader.a);
  if (archive_read_open_memory(reader.a, bytes.data(), bytes.size()) != ARCHIVE_OK) {
    return notPackage(archive_error_string(reader.a));
  }
  auto package = std::unique_ptr<DebianPackage>(new DebianPackage);
  bool sawVersion = false, sawControl = false, sawData = false;
  archive_entry* entry = nullptr;
  int status;
  while ((status = archive_read_next_header(reader.a, &entry)) == ARCHIVE_OK) {
    std::string name =
        archive_entry_pathname(entry) != nullptr ? archive_entry_pathname(entry) : "";
    la_int64_t size = archive_entry_size(entry);
    // Members lie uncompressed in the file, so none can be larger than it. Checking this first
    // keeps a false size from reserving memory.
    if (size < 0 || static_cast<std::size_t>(size) > bytes.size()) {
      return notPackage(name + ": a member larger than the file");
    }
    std::string member(static_cast<std::size_t>(size), '\0');
    if (archive_read_data(reader.a, member.data(), member.size()) != size) {
      return notPackage(name + ": cut short");
    }
    if (name == "debian-binary") {
      // Any minor version of format 2 will do, such as "2.0".
      if (!member.starts_with("2.")) {
        return notPackage("format " + member.substr(0, member.find('\n')));
      }
      sawVersion = true;
    } else if (name.starts_with("control.tar")) {
      // Kept apart from the package's entries, so that the control archive's files are not listed
      // among the data. Only the control file itself is used.
      std::vector<Entry> control;
      if (!readTar(member, name, &control, error)) {
        *error = fmt::format("{}: {}", hostPath, *error);
        return nullptr;
      }
      for (Entry& file : control) {
        // normalised() has turned "./control" into this form.
        if (file.path == "/control") {
          package->_control = std::move(file.contents);
          sawControl = true;
        }
      }
    } else if (name.starts_with("data.tar")) {
      if (!readTar(member, name, &package->_entries, error)) {
        *error = fmt::format("{}: {}", hostPath, *error);
        return nullptr;
      }
      sawData = true;
    }
  }
  if (status != ARCHIVE_EOF) {
    return notPackage(archive_error_string(reader.a));
  }
  // The members are not held to an order; only their presence is checked.
  if (!sawVersion || !sawControl || !sawData) {
    return notPackage(!sawVersion   ? "no debian-binary"
                      : !sawControl ? "no control file"
                                    : "no data");
  }
  // Fields: "Name: value" lines; continuation lines (starting with a space) are not needed.
  std::stringstream lines(package->_control);
  std::string line;
  while (std::getline(lines, line)) {
    // Splits at the first colon, so "Version: 2:1.0" keeps the value "2:1.0". A field given twice
    // keeps its last value.
    std::size_t colon = line.find(':');
    if (colon != std::string::npos && !line.empty() && line[0] != ' ' && line[0] != '\t') {
      std::string value = line.substr(colon + 1);
      // For a blank value the search returns npos, and the erase then empties it.
      value.erase(0, value.find_first_not_of(" \t"));
      package->_fields[line.substr(0, colon)] = value;
    }
  }
  return package;
}

std::string DebianPackage::field(const std::string& name) const {
  auto it = _fields.find(name);
  return it == _fields.end() ? std::string() : it->second;
}
