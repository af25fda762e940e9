#include "DeviceTree.h"

#include "fault/FileCalls.h"

#include <atomic>
#include <cerrno>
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
  int release() { return std::exchange(fd, -1); }
};

std::string temporaryName(const std::string& name) {
  static std::atomic<unsigned> counter{0};
  return fmt::format(".{}.vantrel-sim-{}-{}", name, ::getpid(), counter++);
}

} // namespace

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
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *error = errno == ENOENT
                 ? fmt::format("no device at {}: run vantrel-sim install", dir.string())
                 : fmt::format("cannot open {}: {}", dir.string(), std::strerror(errno));
    return nullptr;
  }
  std::filesystem::path canonical = std::filesystem::canonical(dir, ec);
  if (ec) {
    ::close(fd);
    *error = fmt::format("cannot resolve {}: {}", dir.string(), ec.message());
    return nullptr;
  }
  return std::unique_ptr<DeviceTree>(new DeviceTree(fd, std::move(canonical)));
}

std::string DeviceTree::hostPathOf(std::string_view devicePath) const {
  while (!devicePath.empty() && devicePath.front() == '/') {
    devicePath.remove_prefix(1);
  }
  return devicePath.empty() ? _hostPath.string() : (_hostPath / devicePath).string();
}

std::string DeviceTree::failure(std::string_view what, std::string_view devicePath, int err) const {
  return fmt::format("{} {}: {}", what, hostPathOf(devicePath), std::strerror(err));
}

int DeviceTree::openFolder(std::string_view devicePath, bool create, std::string* error) const {
  std::vector<std::string> parts;
  if (!components(devicePath, &parts)) {
    *error = fmt::format("bad device path {}", devicePath);
    errno = EINVAL;
    return -1;
  }
  Fd fd(::fcntl(_root, F_DUPFD_CLOEXEC, 0));
  std::string walked;
  for (const std::string& part : parts) {
    walked += "/" + part;
    int next =
        filecall::openat(fd.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT && create) {
      if (filecall::mkdirat(fd.fd, part.c_str(), 0755) != 0 && errno != EEXIST) {
        *error = failure("cannot create", walked, errno);
        return -1;
      }
      next = filecall::openat(fd.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (next < 0) {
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

bool DeviceTree::writeFile(std::string_view devicePath, std::string_view contents, mode_t mode,
                           std::string* error) const {
  std::string name;
  Fd parent(openParent(devicePath, true, &name, error));
  if (parent.fd < 0) {
    return false;
  }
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
    if (n <= 0) {
      *error = failure("cannot write", devicePath, n < 0 ? errno : EIO);
      filecall::unlinkat(parent.fd, temp.c_str(), 0);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (filecall::fchmod(out.fd, mode) != 0 || filecall::close(out.release()) != 0 ||
      filecall::renameat(parent.fd, temp.c_str(), parent.fd, name.c_str()) != 0) {
    *error = failure("cannot write", devicePath, errno);
    filecall::unlinkat(parent.fd, temp.c_str(), 0);
    return false;
  }
  return true;
}

bool DeviceTree::makeLink(std::string_view devicePath, const std::string& target,
                          std::string* error) const {
  std::string name;
  Fd parent(openParent(devicePath, true, &name, error));
  if (parent.fd < 0) {
    return false;
  }
  std::string temp = temporaryName(name);
  if (filecall::symlinkat(target.c_str(), parent.fd, temp.c_str()) != 0 ||
      filecall::renameat(parent.fd, temp.c_str(), parent.fd, name.c_str()) != 0) {
    *error = failure("cannot link", devicePath, errno);
    filecall::unlinkat(parent.fd, temp.c_str(), 0);
    return false;
  }
  return true;
}

bool DeviceTree::removeAt(int parent, const std::string& name, const std::string& devicePath,
                          std::string* error) const {
  struct stat st {};
  if (filecall::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) {
      return true;
    }
    *error = failure("cannot remove", devicePath, errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    int fd =
        filecall::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (dir == nullptr) {
      *error = failure("cannot remove", devicePath, errno);
      if (fd >= 0) {
        ::close(fd);
      }
      return false;
    }
    // Names first, then removal: a folder's listing is not stable while it changes.
    std::vector<std::string> names;
    while (dirent* entry = filecall::readdir(dir)) {
      std::string child = entry->d_name;
      if (child != "." && child != "..") {
        names.push_back(std::move(child));
      }
    }
    bool ok = true;
    for (const std::string& child : names) {
      ok = ok && removeAt(::dirfd(dir), child, devicePath + "/" + child, error);
    }
    ::closedir(dir);
    if (!ok) {
      return false;
    }
  }
  if (filecall::unlinkat(parent, name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0 &&
      errno != ENOENT) {
    *error = failure("cannot remove", devicePath, errno);
    return false;
  }
  return true;
}

bool DeviceTree::remove(std::string_view devicePath, std::string* error) const {
  std::string name;
  int parent = openParent(devicePath, false, &name, error);
  if (parent < 0) {
    if (errno == ENOENT) {
      error->clear();
      return true;
    }
    return false;
  }
  Fd closer(parent);
  return removeAt(parent, name, std::string(devicePath), error);
}

bool DeviceTree::removeEntry(std::string_view devicePath) const {
  std::string name, error;
  Fd parent(openParent(devicePath, false, &name, &error));
  if (parent.fd < 0) {
    return false;
  }
  if (filecall::unlinkat(parent.fd, name.c_str(), 0) == 0) {
    return true;
  }
  return errno == EISDIR && filecall::unlinkat(parent.fd, name.c_str(), AT_REMOVEDIR) == 0;
}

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
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  return fd.release();
}

bool DeviceTree::readFile(std::string_view devicePath, std::string* contents) const {
  Fd fd(openFile(devicePath));
  if (fd.fd < 0) {
    return false;
  }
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
    contents->append(buffer, static_cast<std::size_t>(n));
  }
}
