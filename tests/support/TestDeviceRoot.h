// The device root of an in-process test: one temporary folder per process (the root is set
// once), emptied by each test that calls reset().
#pragma once

#include <string>

namespace test_device_root {

// Sets the process's device root on first use; its host path.
const std::string& host();
// Removes everything inside the root.
void reset();
std::string hostPath(const std::string& devicePath);
// Writes a file, making its folders.
void write(const std::string& devicePath, const std::string& bytes);
void makeFolder(const std::string& devicePath);
bool exists(const std::string& devicePath);

} // namespace test_device_root
