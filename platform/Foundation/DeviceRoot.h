// The folder that stands for the device's file system. Every device path is resolved inside it
// (openat2 with RESOLVE_IN_ROOT): "..", absolute symbolic links and links that point outside
// stay inside, so nothing outside can be read or written. Without a root every path reads as
// missing and nothing can be written.
#pragma once

#include "ByteBuffer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

class DeviceRoot {
public:
  // Sets the process's device root once (a host folder). False with a reason when it is not a
  // folder or a root is already set.
  static bool setPath(const std::string& hostDir, std::string* error);
  static bool isSet();
  // The root folder, absolute and without symbolic links.
  static const std::string& hostPath();

  // Opens a device path inside the root; -1 with errno when it is missing, would leave the
  // root, or no root is set. flags as open(2), with O_CLOEXEC added, and O_NONBLOCK and
  // O_NOCTTY unless O_PATH is given: callers check with fstat that they opened what they expect.
  static int open(std::string_view devicePath, int flags, mode_t mode = 0);
  // Opens the folder that holds the path's last component, for the *at calls, and sets *name
  // to that component. -1 with errno when the folder is missing or the last component is
  // empty, "." or "..".
  static int openParent(std::string_view devicePath, std::string* name);
  // The device path of a host path inside the root ("/Applications/Vantrel.app"), or "".
  static std::string devicePathOf(const std::string& hostPath);

  // A regular file's bytes; false with errno (EFBIG when over maxSize, EISDIR for a folder).
  static bool readFile(std::string_view devicePath, std::size_t maxSize, ByteBuffer* bytes);
  // Replaces the file whole: a hidden temporary in the same folder, written, flushed, renamed
  // over the target, the folder flushed. On failure (errno set) the old file stays; once
  // renamed the new file counts as written, flushed or not.
  static bool writeFileAtomically(std::string_view devicePath, std::string_view bytes);
};
