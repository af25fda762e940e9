#include "HostFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool fail(std::string* error, const std::string& path, const std::string& what) {
  *error = fmt::format("{}: {}", path, what);
  return false;
}

} // namespace

std::string HostFile::sizeText(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) {
    return fmt::format("{} MiB", bytes >> 20);
  }
  if (bytes >= 1024 && bytes % 1024 == 0) {
    return fmt::format("{} KiB", bytes >> 10);
  }
  return fmt::format("{} bytes", bytes);
}

bool HostFile::read(const std::string& path, std::size_t limit, std::string* contents,
                    std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    return fail(error, path, fmt::format("cannot read: {}", std::strerror(errno)));
  }
  struct stat info {};
  bool ok = false;
  if (::fstat(fd, &info) != 0) {
    fail(error, path, fmt::format("cannot read: {}", std::strerror(errno)));
  } else if (S_ISDIR(info.st_mode)) {
    fail(error, path, "is a folder, not a file");
  } else if (!S_ISREG(info.st_mode)) {
    fail(error, path, "is not a regular file");
  } else if (static_cast<std::uintmax_t>(info.st_size) > limit) {
    fail(error, path, fmt::format("is larger than {}, the most this reads", sizeText(limit)));
  } else {
    contents->clear();
    contents->reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    ok = true;
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0) {
        ok = fail(error, path, fmt::format("cannot read: {}", std::strerror(errno)));
        break;
      }
      if (n == 0) {
        break;
      }
      if (contents->size() + static_cast<std::size_t>(n) > limit) {
        // The file grew while it was read.
        ok = fail(error, path,
                  fmt::format("is larger than {}, the most this reads", sizeText(limit)));
        break;
      }
      contents->append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return ok;
}

bool HostFile::checkWritable(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec || path.empty()) {
    return fail(error, path, "cannot write: not a path");
  }
  if (fs::is_directory(absolute, ec)) {
    return fail(error, path, "is a folder: name a file to write");
  }
  fs::path folder = absolute.parent_path();
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return fail(error, path, fmt::format("cannot write: {}", std::strerror(errno)));
  }
  if (!fs::is_directory(folder, ec)) {
    return fail(error, path, fmt::format("cannot write: {}", std::strerror(ENOTDIR)));
  }
  return true;
}
