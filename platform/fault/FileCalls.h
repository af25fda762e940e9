// The file system calls of the host's file layers (the device root, the file manager,
// vantrel-sim's device tree), each counted by FileFault so that a test can make any one of
// them fail. Arguments and results are those of the calls they stand for.
#pragma once

#include "FileFault.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace filecall {

inline const char* openName(int flags) {
  return (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0 ? "open (write)" : "open (read)";
}

inline int openat(int folder, const char* path, int flags, mode_t mode = 0) {
  return FileFault::fails(openName(flags)) ? -1 : ::openat(folder, path, flags, mode);
}
inline int openat2(int folder, const char* path, open_how* how) {
  return FileFault::fails(openName(static_cast<int>(how->flags)))
             ? -1
             : static_cast<int>(::syscall(SYS_openat2, folder, path, how, sizeof *how));
}
inline ssize_t read(int fd, void* buffer, size_t size) {
  return FileFault::fails("read") ? -1 : ::read(fd, buffer, size);
}
inline ssize_t write(int fd, const void* bytes, size_t size) {
  return FileFault::fails("write") ? -1 : ::write(fd, bytes, size);
}
inline int fsync(int fd) {
  if (FileFault::fails("fsync")) {
    return -1;
  }
  return FileFault::flushesSkipped() ? 0 : ::fsync(fd);
}
// The descriptor is closed either way, as close(2) does on an I/O error.
inline int close(int fd) {
  int result = ::close(fd);
  return FileFault::fails("close") ? -1 : result;
}
inline int fstat(int fd, struct stat* st) {
  return FileFault::fails("stat") ? -1 : ::fstat(fd, st);
}
inline int fstatat(int folder, const char* path, struct stat* st, int flags) {
  return FileFault::fails("stat") ? -1 : ::fstatat(folder, path, st, flags);
}
inline ssize_t getdents64(int fd, void* buffer, size_t size) {
  return FileFault::fails("list") ? -1 : ::getdents64(fd, buffer, size);
}
// Nothing, as at the end of the folder, with errno set.
inline dirent* readdir(DIR* dir) {
  return FileFault::fails("list") ? nullptr : ::readdir(dir);
}
inline int mkdirat(int folder, const char* path, mode_t mode) {
  return FileFault::fails("mkdir") ? -1 : ::mkdirat(folder, path, mode);
}
inline int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  return FileFault::fails("rename") ? -1 : ::renameat(fromFolder, from, toFolder, to);
}
inline int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                     unsigned flags) {
  return FileFault::fails("rename") ? -1 : ::renameat2(fromFolder, from, toFolder, to, flags);
}
inline int unlinkat(int folder, const char* path, int flags) {
  return FileFault::fails("unlink") ? -1 : ::unlinkat(folder, path, flags);
}
inline int symlinkat(const char* target, int folder, const char* path) {
  return FileFault::fails("symlink") ? -1 : ::symlinkat(target, folder, path);
}
inline int fchmod(int fd, mode_t mode) {
  return FileFault::fails("chmod") ? -1 : ::fchmod(fd, mode);
}

} // namespace filecall
