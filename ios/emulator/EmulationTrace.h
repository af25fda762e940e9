// What the guest code did that a test compares: the files it touched (and the bytes of those
// it wrote), the methods it hooked,
// whether the implementations it replaced still ran, and the first thing that went wrong.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct EmulationTrace {
  // op is "read", "write" or "exists"; path a device path.
  void file(std::string op, std::string path) { files.push_back(op + " " + path); }
  // A file written whole, with the SHA-256 of what it then held (hex).
  void wrote(std::string path, std::string sha256) {
    written.emplace_back(std::move(path), std::move(sha256));
  }
  void hook(std::string method) { hooks.push_back(std::move(method)); }
  void ran(std::string method) { previous.push_back(std::move(method)); }
  void message(std::string text) {
    if (keepMessages) {
      messages.push_back(std::move(text));
    }
  }

  std::vector<std::string> files;
  std::vector<std::pair<std::string, std::string>> written;
  std::vector<std::string> hooks;
  // The replaced implementations that ran, by method, in order.
  std::vector<std::string> previous;
  bool keepMessages = false;
  std::vector<std::string> messages;
};
