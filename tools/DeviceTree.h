// A device root folder on the host, reached only through folder descriptors: every path inside
// it is walked one component at a time without following symbolic links, so a link planted in
// the device can never send a write, a removal or an exec outside it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class DeviceTree {
public:
  // Opens the device folder, first creating it and its parents when `create` is set.
  static std::unique_ptr<DeviceTree> open(const std::filesystem::path& dir, bool create,
                                          std::string* error);
  ~DeviceTree();
  DeviceTree(const DeviceTree&) = delete;
  DeviceTree& operator=(const DeviceTree&) = delete;

  // The folder, absolute and with the host's own links resolved.
  const std::filesystem::path& hostPath() const { return _hostPath; }
  std::string hostPathOf(std::string_view devicePath) const;

  // Creates the folder and its missing parents ("/var/mobile/Library").
  bool makeFolders(std::string_view devicePath, std::string* error) const;
  // Writes a whole file under a temporary name, flushes it and renames it over the old one, so
  // a reader sees the old file or the new one, after a crash too. Missing parent folders are
  // created. Once renamed the file counts as written, whether the folder's flush works or not.
  // With `replace` false, a file already there stays and the write fails with errno EEXIST.
  bool writeFile(std::string_view devicePath, std::string_view contents, mode_t mode,
                 std::string* error, bool replace = true) const;
  // The names a folder holds ("." and ".." aside).
  bool list(std::string_view devicePath, std::vector<std::string>* names, std::string* error) const;
  // Makes a symbolic link, replacing whatever file or link stood there.
  bool makeLink(std::string_view devicePath, const std::string& target, std::string* error) const;
  // Removes a file, link or whole folder, of any depth; the links inside are removed, never
  // followed, and another file system mounted inside is never entered: the removal stops there
  // with an error. A path that is already missing is no error.
  bool remove(std::string_view devicePath, std::string* error) const;
  // Whether a whole folder lies on one file system (no mount point in or at it); false with an
  // error naming the first one, or when it cannot be read. A missing path is no error.
  bool isOneFileSystem(std::string_view devicePath, std::string* error) const;
  // Removes a file, a link, or a folder when it is empty; a folder with something in it stays,
  // as does one already missing. False with an error when a removal failed otherwise.
  bool removeEntry(std::string_view devicePath, std::string* error) const;
  // Puts what is at `from` at `to` in one step; what was at `to`, if anything, goes to `from`.
  bool exchange(std::string_view from, std::string_view to, std::string* error) const;

  // Opens a regular file for reading (O_CLOEXEC); -1 with errno when missing, a link or not
  // a regular file.
  int openFile(std::string_view devicePath) const;
  // Reads a whole file of at most maxSize bytes; false with errno set when it cannot be opened
  // or read (EFBIG when larger).
  bool readFile(std::string_view devicePath, std::size_t maxSize, std::string* contents) const;

private:
  DeviceTree(int root, std::filesystem::path hostPath);
  // A descriptor of the folder holding the path's last component, which goes to `name`.
  int openParent(std::string_view devicePath, bool create, std::string* name,
                 std::string* error) const;
  int openFolder(std::string_view devicePath, bool create, std::string* error) const;
  // walkTree over the tree at devicePath; a path that is not there is walked at once.
  bool walkPath(std::string_view devicePath, bool remove, std::string* error) const;
  // Walks the tree at parent/name depth first without recursion; removing when `remove` is set,
  // only looking for other file systems otherwise.
  bool walkTree(int parent, const std::string& name, const std::string& devicePath, bool remove,
                std::string* error) const;
  std::string failure(std::string_view what, std::string_view devicePath, int err) const;

  int _root;
  std::filesystem::path _hostPath;
};
