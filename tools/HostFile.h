// A file of the host that the user names on the command line, read whole within a limit.
// It is opened without blocking (a FIFO never hangs the tool) and must be a regular file.
#pragma once

#include <cstddef>
#include <string>

class HostFile {
public:
  // False with "PATH: what: reason" when the file cannot be opened, is not a regular file
  // (a folder names itself as such), or holds more than `limit` bytes.
  static bool read(const std::string& path, std::size_t limit, std::string* contents,
                   std::string* error);
  // Reads standard input to its end, within `limit` bytes.
  static bool readStandardInput(std::size_t limit, std::string* contents, std::string* error);
  // Checks that a file can be written at `path`: its folder exists and `path` is no folder.
  static bool checkWritable(const std::string& path, std::string* error);
  // "4 MiB", "512 KiB", "100 bytes".
  static std::string sizeText(std::size_t bytes);
};
