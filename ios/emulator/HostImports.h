// The symbols a guest image imports, each given a host function or a block of guest data.
// A symbol nobody provides gets a function that stops the guest with its name, so an image
// loads whatever it imports and fails plainly only when it calls something not modelled.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

class GuestCpu;

class HostImports {
public:
  explicit HostImports(GuestCpu& cpu) : cpu_(cpu) {}

  // symbol as the image names it ("_malloc").
  void addFunction(const std::string& symbol, std::function<void()> handler);
  void addData(const std::string& symbol, std::uint64_t address);
  std::uint64_t resolve(const std::string& symbol);
  // Imports bound to the stopping function.
  const std::set<std::string>& unmodelled() const { return unmodelled_; }

private:
  GuestCpu& cpu_;
  std::map<std::string, std::function<void()>> handlers_;
  std::map<std::string, std::uint64_t> addresses_;
  std::set<std::string> unmodelled_;
};
