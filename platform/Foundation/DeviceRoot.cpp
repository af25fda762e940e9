#include "DeviceRoot.h"

#include "FileDescriptor.h"
#include "fault/FileCalls.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<int> rootFd{-1};
std::string rootPath;
// Enough that only a system renaming without pause could exhaust them.
constexpr int kOpenAttempts = 1000;

// The device path split into the folder and the last component ("/a/b/" gives "/a" and "b").
void splitLast(std::string_view path, std::string_view* folder, std::string_view* name) {
  while (path.size() > 1 && path.back() == '/') {
    path.remove_suffix(1);
  }
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    *folder = "/";
    *name = path;
    return;
  }
  *folder = slash == 0 ? std::string_view("/") : path.substr(0, slash);
  *name = path.substr(slash + 1);
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = filecall::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// ".name.XXXXXX": hidden, so a listing of the folder that the app shows never holds it.
std::string temporaryName(const std::string& name) {
  static constexpr char kAlphabet[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::string out = ".";
  out.append(name, 0, NAME_MAX - 8);
  out += '.';
  for (int i = 0; i < 6; ++i) {
    out += kAlphabet[random() % (sizeof kAlphabet - 1)];
  }
  return out;
}

} // namespace

bool DeviceRoot::setPath(const std::string& hostDir, std::string* error) {
  auto fail = [&](std::string reason) {
    if (error != nullptr) {
      *error = std::move(reason);
    }
    return false;
  };
  if (isSet()) {
    return fail("the device root is already set");
  }
  char* resolved = ::realpath(hostDir.c_str(), nullptr);
  if (resolved == nullptr) {
    return fail(hostDir + ": " + std::strerror(errno));
  }
  std::string path = resolved;
  std::free(resolved);
  FileDescriptor fd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) {
    return fail(hostDir + ": " + std::strerror(errno));
  }
  rootPath = path;
  rootFd.store(fd.release(), std::memory_order_release);
  return true;
}

bool DeviceRoot::isSet() {
  return rootFd.load(std::memory_order_acquire) >= 0;
}

const std::string& DeviceRoot::hostPath() {
  return rootPath;
}

int DeviceRoot::open(std::string_view devicePath, int flags, mode_t mode) {
  int root = rootFd.load(std::memory_order_acquire);
  if (root < 0 || devicePath.empty() || devicePath.find('\0') != std::string_view::npos) {
    errno = ENOENT;
    return -1;
  }
  // Terminated for the kernel, on the stack: a longer path is one the kernel refuses anyway.
  char path[PATH_MAX];
  if (devicePath.size() >= sizeof path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  devicePath.copy(path, devicePath.size());
  path[devicePath.size()] = '\0';
  // Never blocking: a FIFO or a device planted where a file is expected must not hang the
  // process that opens it (a path-only open cannot block and takes no other flags).
  if ((flags & O_PATH) == 0) {
    flags |= O_NONBLOCK | O_NOCTTY;
  }
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  how.mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? mode : 0;
  how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
  // A ".." in the path fails with EAGAIN when any rename or mount anywhere raced with its
  // lookup; the kernel asks for the call to be made again.
  int fd = -1;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    fd = filecall::openat2(root, path, &how);
    if (fd >= 0 || errno != EAGAIN) {
      break;
    }
  }
  return fd;
}

int DeviceRoot::openParent(std::string_view devicePath, std::string* name) {
  std::string_view folder;
  std::string_view last;
  splitLast(devicePath, &folder, &last);
  if (last.empty() || last == "." || last == "..") {
    errno = EINVAL;
    return -1;
  }
  int fd = open(folder, O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    *name = std::string(last);
  }
  return fd;
}

std::string DeviceRoot::devicePathOf(const std::string& hostPath) {
  if (!isSet()) {
    return "";
  }
  char* resolved = ::realpath(hostPath.c_str(), nullptr);
  std::string path = resolved != nullptr ? resolved : hostPath;
  std::free(resolved);
  if (path == rootPath) {
    return "/";
  }
  if (rootPath == "/") {
    return path;
  }
  if (path.size() > rootPath.size() && path.compare(0, rootPath.size(), rootPath) == 0 &&
      path[rootPath.size()] == '/') {
    return path.substr(rootPath.size());
  }
  return "";
}

bool DeviceRoot::readFile(std::string_view devicePath, std::size_t maxSize, ByteBuffer* bytes) {
  FileDescriptor fd(open(devicePath, O_RDONLY));
  if (!fd.valid()) {
    return false;
  }
  struct stat st {};
  if (filecall::fstat(fd.get(), &st) != 0) {
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxSize) {
    errno = EFBIG;
    return false;
  }
  // Room for one byte more than the file measured: a read that leaves room has met the end
  // (a regular file reads short only there), so one read does. A file that grew since it was
  // measured is read on, up to the limit.
  std::size_t length = 0;
  std::size_t capacity = static_cast<std::size_t>(st.st_size) + 1;
  ByteBuffer out = ByteBuffer::forOverwrite(capacity);
  for (;;) {
    ssize_t n = filecall::read(fd.get(), out.data() + length, capacity - length);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    length += static_cast<std::size_t>(n);
    if (length > maxSize) {
      errno = EFBIG;
      return false;
    }
    if (length < capacity) {
      break;
    }
    capacity = length + std::min(maxSize + 1 - length, std::max<std::size_t>(length, 4096));
    out.grow(capacity);
  }
  out.truncate(length);
  *bytes = std::move(out);
  return true;
}

bool DeviceRoot::writeFileAtomically(std::string_view devicePath, std::string_view bytes) {
  std::string name;
  FileDescriptor folder(openParent(devicePath, &name));
  if (!folder.valid()) {
    return false;
  }
  std::string temporary;
  FileDescriptor file;
  for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
    temporary = temporaryName(name);
    file.reset(filecall::openat(folder.get(), temporary.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file.valid() && errno != EEXIST) {
      return false;
    }
  }
  if (!file.valid()) {
    return false;
  }
  bool written =
      writeAll(file.get(), bytes) && filecall::fsync(file.get()) == 0 &&
      filecall::close(file.release()) == 0 &&
      filecall::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) == 0;
  if (!written) {
    int saved = errno;
    filecall::unlinkat(folder.get(), temporary.c_str(), 0);
    errno = saved;
    return false;
  }
  // The rename is durable only once the folder is flushed; a flush that fails does not undo
  // it: the new file is in place and every reader sees it.
  filecall::fsync(folder.get());
  return true;
}
