/*
 * Keeps file work inside one device folder by starting at an open root descriptor and opening each
 * folder below it by a single name, refusing links. The other operations first reach the parent
 * folder this way, then act on the last name relative to its descriptor, so a path swapped
 * meanwhile cannot redirect them. New files and links are made under a temporary name and renamed
 * into place. Removal and the mount check share one iterative walk. Several methods depend on the
 * errno that the folder walk leaves behind, above all ENOENT, so it must survive the building of
 * messages.
 */
#include "DeviceTree.h"

#include "fault/FileCalls.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The components of a device path; false for "." or "..", which a device path never holds.
bool components(std::string_view path, std::vector<std::string>* out) {
  // Empty parts are skipped, so "/var//lib/" gives "var", "lib", and both "" and "/" give an empty
  // list, which stands for the root. For "/var", start goes 0, 1, 5 and the loop ends since 5 is
  // past the size 4.
  out->clear();
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) {
      end = path.size();
    }
    std::string_view part = path.substr(start, end - start);
    if (part == "." || part == "..") {
      return false;
    }
    if (!part.empty()) {
      out->emplace_back(part);
    }
    start = end + 1;
  }
  return true;
}

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) {
      ::close(fd);
    }
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // Hands the descriptor to the caller; the destructor then sees -1 and leaves it open.
  int release() { return std::exchange(fd, -1); }
};

// For "installed.list" in process 4242 the first name is ".installed.list.vantrel-sim-4242-0". The
// process id separates running processes and the atomic counter separates calls and threads within
// one.
std::string temporaryName(const std::string& name) {
  static std::atomic<unsigned> counter{0};
  return fmt::format(".{}.vantrel-sim-{}-{}", name, ::getpid(), counter++);
}

} // namespace

// Takes over `root`, which the destructor closes.
DeviceTree::DeviceTree(int root, std::filesystem::path hostPath)
    : _root(root), _hostPath(std::move(hostPath)) {}

DeviceTree::~DeviceTree() {
  ::close(_root);
}

std::unique_ptr<DeviceTree> DeviceTree::open(const std::filesystem::path& dir, bool create,
                                             std::string* error) {
  std::error_code ec;
  if (create) {
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      *error = fmt::format("cannot create {}: {}", dir.string(), ec.message());
      return nullptr;
    }
  }
  // Opened without O_NOFOLLOW, so the device folder itself may be reached through a link; the
  // refusal of links begins below it.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *error = errno == ENOENT
                 ? fmt::format("no device at {}: run vantrel-sim install", dir.string())
                 : fmt::format("cannot open {}: {}", dir.string(), std::strerror(errno));
    return nullptr;
  }
  // Gives an absolute path without links for messages and for programs that are told the root.
  // File operations here go by the descriptor instead.
  std::filesystem::path canonical = std::filesystem::canonical(dir, ec);
  if (ec) {
    ::close(fd);
    *error = fmt::format("cannot resolve {}: {}", dir.string(), ec.message());
    return nullptr;
  }
  return std::unique_ptr<DeviceTree>(new DeviceTree(fd, std::move(canonical)));
}

std::string DeviceTree::hostPathOf(std::string_view devicePath) const {
  // Joining a path with an absolute one drops the left side: "/d" / "/var" would be "/var".
  // Without its leading slashes it becomes "/d/var".
  while (!devicePath.empty() && devicePath.front() == '/') {
    devicePath.remove_prefix(1);
  }
  return devicePath.empty() ? _hostPath.string() : (_hostPath / devicePath).string();
}

std::string DeviceTree::failure(std::string_view what, std::string_view devicePath, int err) const {
  return fmt::format("{} {}: {}", what, hostPathOf(devicePath), std::strerror(err));
}

// Returns a descriptor the caller owns, or -1 with both `error` and errno set. With `create`,
// missing folders are made on the way, and those stay if a later step fails.
int DeviceTree::openFolder(std::string_view devicePath, bool create, std::string* error) const {
  std::vector<std::string> parts;
  if (!components(devicePath, &parts)) {
    *error = fmt::format("bad device path {}", devicePath);
    errno = EINVAL;
    return -1;
  }
  // A duplicate, because the walk closes each folder as it leaves it and _root must stay open for
  // later calls.
  Fd fd(::fcntl(_root, F_DUPFD_CLOEXEC, 0));
  std::string walked;
  for (const std::string& part : parts) {
    walked += "/" + part;
    // One component at a time, since O_NOFOLLOW guards only the last name of a path: opening
    // "var/lib" in one call would follow a link at "var".
    int next =
        filecall::openat(fd.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT && create) {
      // EEXIST is accepted because another process may have made the folder since the failed open.
      // The second open keeps the same flags, so a link that appeared there is still refused.
      if (filecall::mkdirat(fd.fd, part.c_str(), 0755) != 0 && errno != EEXIST) {
        *error = failure("cannot create", walked, errno);
        return -1;
      }
      next = filecall::openat(fd.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (next < 0) {
      // Saved because fstatat, used only to word the message, may change errno, which callers test
      // afterwards.
      int err = errno;
      struct stat st {};
      if (filecall::fstatat(fd.fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(st.st_mode)) {
        *error = fmt::format("{} is a symbolic link: not followed", hostPathOf(walked));
      } else {
        *error = failure("cannot open", walked, err);
      }
      errno = err;
      return -1;
    }
    ::close(fd.fd);
    fd.fd = next;
  }
  return fd.release();
}

int DeviceTree::openParent(std::string_view devicePath, bool create, std::string* name,
                           std::string* error) const {
  // "/var/lib/x" splits into folder "/var/lib" and name "x"; "/x" and "x" both use the root. A
  // path ending in a slash has no last name and is refused, so the root itself cannot be named for
  // writing or removal.
  std::size_t slash = devicePath.rfind('/');
  std::string_view base =
      slash == std::string_view::npos ? devicePath : devicePath.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") {
    *error = fmt::format("bad device path {}", devicePath);
    errno = EINVAL;
    return -1;
  }
  *name = std::string(base);
  return openFolder(slash == std::string_view::npos ? "" : devicePath.substr(0, slash), create,
                    error);
}

bool DeviceTree::makeFolders(std::string_view devicePath, std::string* error) const {
  int fd = openFolder(devicePath, true, error);
  if (fd < 0) {
    return false;
  }
  ::close(fd);
  return true;
}

// Readers see the old file or the complete new one, never a part. With `replace` false an existing
// name is left alone and the call fails with EEXIST in errno.
bool DeviceTree::writeFile(std::string_view devicePath, std::string_view contents, mode_t mode,
                           std::string* error, bool replace) const {
  std::string name;
  Fd parent(openParent(devicePath, true, &name, error));
  if (parent.fd < 0) {
    return false;
  }
  // In the same folder as the target, since a rename works only within one file system. O_EXCL
  // makes sure the file is new, and 0600 keeps it private until its contents are complete.
  std::string temp = temporaryName(name);
  Fd out(filecall::openat(parent.fd, temp.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.fd < 0) {
    *error = failure("cannot write", devicePath, errno);
    return false;
  }
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = filecall::write(out.fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // A write that returns 0 makes no progress and would loop forever, so it counts as an I/O
    // error.
    if (n <= 0) {
      *error = failure("cannot write", devicePath, n < 0 ? errno : EIO);
      filecall::unlinkat(parent.fd, temp.c_str(), 0);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // The order matters: the mode is set before the file gets its real name, and the data is flushed
  // before the rename, or a crash could leave the new name on an empty file. fchmod also gives the
  // exact mode, which the umask would cut at creation. A link at the target name is itself
  // replaced, not followed.
  if (filecall::fchmod(out.fd, mode) != 0 || filecall::fsync(out.fd) != 0 ||
      filecall::close(out.release()) != 0 ||
      filecall::renameat2(parent.fd, temp.c_str(), parent.fd, name.c_str(),
                          replace ? 0 : RENAME_NOREPLACE) != 0) {
    // unlinkat may change errno, and the caller needs the first failure.
    int err = errno;
    *error = failure("cannot write", devicePath, err);
    filecall::unlinkat(parent.fd, temp.c_str(), 0);
    errno = err;
    return false;
  }
  // The rename lasts a crash once the folder is flushed; a failed flush does not undo it.
  filecall::fsync(parent.fd);
  return true;
}

bool DeviceTree::makeLink(std::string_view devicePath, const std::string& target,
                          std::string* error) const {
  std::string name;
  Fd parent(openParent(devicePath, true, &name, error));
  if (parent.fd < 0) {
    return false;
  }
  // symlinkat refuses a name that exists, so the link is made aside and renamed over the old
  // entry. The target text is stored as given and not checked.
  std::string temp = temporaryName(name);
  if (filecall::symlinkat(target.c_str(), parent.fd, temp.c_str()) != 0 ||
      filecall::renameat(parent.fd, temp.c_str(), parent.fd, name.c_str()) != 0) {
    *error = failure("cannot link", devicePath, errno);
    filecall::unlinkat(parent.fd, temp.c_str(), 0);
    return false;
  }
  return true;
}

namespace {

// A folder being walked: its name in the folder above, its identity (to check that ".." leads
// back to the folder above) and the names it held, taken before anything is removed.
struct Level {
  std::string name;
  dev_t device;
  ino_t inode;
  std::vector<std::string> names;
  // Index of the next name to visit; the level is finished when it reaches names.size().
  std::size_t next = 0;
};

// An inode number is unique only within its file system, so both numbers must match.
bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The names a folder holds; false with errno when it cannot be listed.
bool listNames(int folder, std::vector<std::string>* names) {
  // closedir closes the descriptor it was given, so it gets a duplicate and the caller keeps
  // `folder`. The two share one read position: `folder` must be freshly opened, or the listing
  // starts where the last one ended.
  int fd = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
  if (dir == nullptr) {
    if (fd >= 0) {
      ::close(fd);
    }
    return false;
  }
  for (;;) {
    // readdir returns null both at the end and on failure; only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    dirent* entry = filecall::readdir(dir);
    if (entry == nullptr) {
      break;
    }
    std::string child = entry->d_name;
    if (child != "." && child != "..") {
      names->push_back(std::move(child));
    }
  }
  // Kept across closedir, which may overwrite it.
  int err = errno;
  ::closedir(dir);
  errno = err;
  return err == 0;
}

} // namespace

// Walks the tree at `name` in the open folder `parent`; `devicePath` serves only the messages.
// With `remove` false the same walk deletes nothing and just fails at a folder it may not enter. A
// failure midway leaves what was already removed gone. Entries that vanish meanwhile count as
// done.
bool DeviceTree::walkTree(int parent, const std::string& name, const std::string& devicePath,
                          bool remove, std::string* error) const {
  struct stat st {};
  // The parent's device number is the reference for each folder entered, so a mount on the top
  // folder is caught as well as one deeper down.
  struct stat top {};
  if (filecall::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      filecall::fstat(parent, &top) != 0) {
    if (errno == ENOENT) {
      return true;
    }
    *error = failure("cannot remove", devicePath, errno);
    return false;
  }
  // Covers links too, since the stat does not follow them: the link goes and its target stays.
  if (!S_ISDIR(st.st_mode)) {
    if (remove && filecall::unlinkat(parent, name.c_str(), 0) != 0 && errno != ENOENT) {
      *error = failure("cannot remove", devicePath, errno);
      return false;
    }
    return true;
  }
  // Depth first with a list of levels instead of recursion, so no depth of folders can
  // exhaust the stack, and with one folder open at a time, so none exhausts the descriptors:
  // the way back up is "..", checked to be the folder that was left.
  std::vector<Level> levels;
  auto pathOf = [&](const std::string& child) {
    std::string path = devicePath;
    // Starts at 1 because devicePath already ends with the name of level 0. With "/var/mobile",
    // levels "mobile" and "Library" and child "a", the result is "/var/mobile/Library/a".
    for (std::size_t i = 1; i < levels.size(); ++i) {
      path += "/" + levels[i].name;
    }
    return child.empty() ? path : path + "/" + child;
  };
  Fd folder(-1);
  // Opens the folder `child` of `from`, known by `expected`, as the next level.
  auto enter = [&](int from, const std::string& child, const struct stat& expected) {
    // Made only for an error: building it each time would cost the depth at each level.
    auto where = [&] { return pathOf(levels.empty() ? "" : child); };
    // Compared before the folder is opened, so nothing on the other file system is listed or
    // deleted.
    if (expected.st_dev != top.st_dev) {
      *error = fmt::format("{} is another file system (a mount point): not entered",
                           hostPathOf(where()));
      return false;
    }
    Fd next(filecall::openat(from, child.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (next.fd < 0 || filecall::fstat(next.fd, &opened) != 0) {
      *error = failure("cannot read", where(), errno);
      return false;
    }
    // The name could have been given to another folder between the stat and the open; the identity
    // shows that the opened one is the one examined.
    if (!sameFile(opened, expected)) {
      *error = fmt::format("{} changed while it was walked", hostPathOf(where()));
      return false;
    }
    Level level{child, opened.st_dev, opened.st_ino, {}, 0};
    if (!listNames(next.fd, &level.names)) {
      *error = failure("cannot list", where(), errno);
      return false;
    }
    // The current folder is given up only after the new one is open and fully listed. On the first
    // call it is -1, and that close does nothing.
    levels.push_back(std::move(level));
    ::close(folder.fd);
    folder.fd = next.release();
    return true;
  };
  if (!enter(parent, name, st)) {
    return false;
  }
  // For a folder "t" listing "f" and then "d", with "g" inside "d", the order of removal is f, g,
  // d, t.
  while (!levels.empty()) {
    // Taken afresh on each turn, because enter may grow the vector and leave an older reference
    // dangling.
    Level& level = levels.back();
    if (level.next < level.names.size()) {
      const std::string child = level.names[level.next++];
      struct stat cst {};
      if (filecall::fstatat(folder.fd, child.c_str(), &cst, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
          continue;
        }
        *error = failure("cannot read", pathOf(child), errno);
        return false;
      }
      if (S_ISDIR(cst.st_mode)) {
        if (!enter(folder.fd, child, cst)) {
          return false;
        }
      } else if (remove && filecall::unlinkat(folder.fd, child.c_str(), 0) != 0 &&
                 errno != ENOENT) {
        *error = failure("cannot remove", pathOf(child), errno);
        return false;
      }
      continue;
    }
    // Everything in it is gone: back up, and the folder goes too.
    std::string done = std::move(level.name);
    // Popped first, so that back() is now the folder above, the one ".." has to match.
    levels.pop_back();
    auto where = [&] { return levels.empty() ? devicePath : pathOf(done); };
    Fd up(-1);
    if (!levels.empty()) {
      up.fd = filecall::openat(folder.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      struct stat upSt {};
      if (up.fd < 0 || filecall::fstat(up.fd, &upSt) != 0) {
        *error = failure("cannot read", pathOf(""), errno);
        return false;
      }
      // If the folder had been moved elsewhere, ".." would open its new parent, and the removals
      // that follow would hit a folder outside this walk.
      if (upSt.st_dev != levels.back().device || upSt.st_ino != levels.back().inode) {
        *error = fmt::format("{} was moved while it was walked", hostPathOf(pathOf("")));
        return false;
      }
    }
    // The top folder has no level above it and is removed from the caller's `parent`.
    int from = levels.empty() ? parent : up.fd;
    // AT_REMOVEDIR takes only an empty folder, so an entry added after the listing makes this fail
    // rather than be deleted unseen.
    if (remove && filecall::unlinkat(from, done.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
      *error = failure("cannot remove", where(), errno);
      return false;
    }
    ::close(folder.fd);
    folder.fd = up.release();
  }
  return true;
}

bool DeviceTree::list(std::string_view devicePath, std::vector<std::string>* names,
                      std::string* error) const {
  Fd folder(openFolder(devicePath, false, error));
  if (folder.fd < 0) {
    return false;
  }
  // listNames appends, so old contents must go first. The names come in the file system's order,
  // unsorted.
  names->clear();
  if (!listNames(folder.fd, names)) {
    *error = failure("cannot list", devicePath, errno);
    return false;
  }
  return true;
}

bool DeviceTree::remove(std::string_view devicePath, std::string* error) const {
  return walkPath(devicePath, true, error);
}

// Also true for a path that does not exist or is not a folder, as there is then nothing to enter.
bool DeviceTree::isOneFileSystem(std::string_view devicePath, std::string* error) const {
  return walkPath(devicePath, false, error);
}

bool DeviceTree::walkPath(std::string_view devicePath, bool remove, std::string* error) const {
  std::string name;
  int parent = openParent(devicePath, false, &name, error);
  if (parent < 0) {
    // A missing folder on the way means there is nothing to walk, which is success. The message
    // openFolder already wrote is cleared so that it does not outlive the call.
    if (errno == ENOENT) {
      error->clear();
      return true;
    }
    return false;
  }
  Fd closer(parent);
  return walkTree(parent, name, std::string(devicePath), remove, error);
}

// Removes a single file, link or empty folder. A folder that still holds something is left in
// place and counts as success, so true does not mean that the entry is gone.
bool DeviceTree::removeEntry(std::string_view devicePath, std::string* error) const {
  std::string name;
  Fd parent(openParent(devicePath, false, &name, error));
  if (parent.fd < 0) {
    if (errno == ENOENT) {
      error->clear();
      return true;
    }
    return false;
  }
  if (filecall::unlinkat(parent.fd, name.c_str(), 0) == 0 || errno == ENOENT) {
    return true;
  }
  // Linux reports EISDIR when a folder is unlinked as a file; only then is it tried as a folder.
  if (errno == EISDIR && (filecall::unlinkat(parent.fd, name.c_str(), AT_REMOVEDIR) == 0 ||
                          errno == ENOTEMPTY || errno == EEXIST || errno == ENOENT)) {
    return true;
  }
  *error = failure("cannot remove", devicePath, errno);
  return false;
}

bool DeviceTree::exchange(std::string_view from, std::string_view to, std::string* error) const {
  std::string fromName, toName;
  Fd fromParent(openParent(from, false, &fromName, error));
  if (fromParent.fd < 0) {
    return false;
  }
  Fd toParent(openParent(to, false, &toName, error));
  if (toParent.fd < 0) {
    return false;
  }
  // The exchange needs both names to exist and swaps them in one step, leaving the old `to` under
  // `from`. If one is missing (ENOENT), a plain move is tried, which fails if `to` has appeared
  // since. When `from` is the missing one, the move fails too and the error is reported.
  if (filecall::renameat2(fromParent.fd, fromName.c_str(), toParent.fd, toName.c_str(),
                          RENAME_EXCHANGE) != 0 &&
      (errno != ENOENT || filecall::renameat2(fromParent.fd, fromName.c_str(), toParent.fd,
                                              toName.c_str(), RENAME_NOREPLACE) != 0)) {
    *error = failure("cannot move", from, errno);
    return false;
  }
  filecall::fsync(toParent.fd);
  return true;
}

// The message is dropped and the reason is left in errno, which openProgram sorts by. A caller
// that gets a descriptor must close it.
int DeviceTree::openFile(std::string_view devicePath) const {
  std::string name, error;
  Fd parent(openParent(devicePath, false, &name, &error));
  if (parent.fd < 0) {
    return -1;
  }
  // O_NONBLOCK: opening a planted FIFO must not hang.
  Fd fd(filecall::openat(parent.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (fd.fd < 0 || filecall::fstat(fd.fd, &st) != 0) {
    return -1;
  }
  // A FIFO or device gives EINVAL and a folder EISDIR, so callers can read what they get as a
  // plain file.
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  return fd.release();
}

bool DeviceTree::readFile(std::string_view devicePath, std::size_t maxSize,
                          std::string* contents) const {
  Fd fd(openFile(devicePath));
  struct stat st {};
  if (fd.fd < 0 || filecall::fstat(fd.fd, &st) != 0) {
    return false;
  }
  // A file of exactly maxSize bytes is accepted. Checking here refuses a large file before any of
  // it is read.
  if (static_cast<std::uint64_t>(st.st_size) > maxSize) {
    errno = EFBIG;
    return false;
  }
  // From here on a failure can leave `contents` with the part read so far.
  contents->clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = filecall::read(fd.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return false;
    }
    if (n == 0) {
      return true;
    }
    if (contents->size() + static_cast<std::size_t>(n) > maxSize) {
      errno = EFBIG; // it grew since it was measured
      return false;
    }
    contents->append(buffer, static_cast<std::size_t>(n));
  }
}
