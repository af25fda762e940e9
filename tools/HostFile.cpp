/*
 * Reads a host file or standard input through one shared loop, and checks an output path ahead of
 * writing. A named file is opened first and then judged through its descriptor, so the kind and
 * size tested belong to the very file that is read. Failures come back as false with a message
 * that starts with the path.
 */
#include "HostFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/core.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool fail(std::string* error, const std::string& path, const std::string& what) {
  *error = fmt::format("{}: {}", path, what);
  return false;
}

bool readAll(int fd, const std::string& path, std::size_t limit, std::string* contents,
             std::string* error) {
  contents->clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && errno == EAGAIN) {
      // A FIFO opened without blocking: wait for its writer.
      pollfd ready = {fd, POLLIN, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    if (n < 0) {
      return fail(error, path, fmt::format("cannot read: {}", std::strerror(errno)));
    }
    if (n == 0) {
      return true;
    }
    // Tested before the append, so contents never grows past the limit. The size check in read
    // cannot replace this: a file may grow meanwhile, and standard input gets no size check at
    // all.
    if (contents->size() + static_cast<std::size_t>(n) > limit) {
      return fail(error, path,
                  fmt::format("is larger than {}, the most this reads", HostFile::sizeText(limit)));
    }
    contents->append(buffer, static_cast<std::size_t>(n));
  }
}

} // namespace

std::string HostFile::sizeText(std::size_t bytes) {
  // A larger unit is used only when it divides evenly: 4194304 gives "4 MiB", while 1536 stays
  // "1536 bytes".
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
  // O_NOCTTY keeps a terminal device named by mistake from becoming the controlling terminal
  // before the kind check turns it away.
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
    ok = readAll(fd, path, limit, contents, error);
  }
  ::close(fd);
  return ok;
}

bool HostFile::readStandardInput(std::size_t limit, std::string* contents, std::string* error) {
  return readAll(STDIN_FILENO, "standard input", limit, contents, error);
}

bool HostFile::checkWritable(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Gives a bare name such as "out.txt" a parent folder to test.
  fs::path absolute = fs::absolute(path, ec);
  if (ec || path.empty()) {
    return fail(error, path, "cannot write: not a path");
  }
  if (fs::is_directory(absolute, ec)) {
    return fail(error, path, "is a folder: name a file to write");
  }
  fs::path folder = absolute.parent_path();
  // Creating a name in a folder takes both write and search permission on it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return fail(error, path, fmt::format("cannot write: {}", std::strerror(errno)));
  }
  // access also passes for a regular file with those permissions, so the kind is tested apart.
  if (!fs::is_directory(folder, ec)) {
    return fail(error, path, fmt::format("cannot write: {}", std::strerror(ENOTDIR)));
  }
  return true;
}
