// vantrel-emu: runs the device's Vantrel.dylib, or the device's Vantrel app, under emulation
// on a device folder and prints what it did as one line of JSON.
//   vantrel-emu --device DIR --arch armv7|arm64 [--messages] DYLIB [TITLE MESSAGE]
//   vantrel-emu --device DIR --arch armv7|arm64 [--messages] [--photo NAME] app EXECUTABLE
// In app mode the app is launched and taken through AppSteps; with --photo a new theme is saved
// with that photo of the device's library as its picture.
#include "AppEmulation.h"
#include "BannerEmulation.h"

#include "Foundation/DeviceRoot.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

namespace {

// A Mach-O's offsets are 32-bit: a bigger file is no slice, and is not read into memory.
constexpr std::uintmax_t kLargestImage = std::uintmax_t{1} << 32;

constexpr const char* kUsage =
    "usage: vantrel-emu --device DIR --arch armv7|arm64 [--messages] DYLIB [TITLE MESSAGE]\n"
    "       vantrel-emu --device DIR --arch armv7|arm64 [--messages] [--photo NAME] app "
    "EXECUTABLE\n";

int usage(const char* problem = nullptr) {
  if (problem != nullptr) {
    std::fprintf(stderr, "vantrel-emu: %s\n", problem);
  }
  std::fputs(kUsage, stderr);
  return 2;
}

// The file's bytes, or false with the reason: only a regular file is opened, so a FIFO is not
// waited on and /dev/zero or a folder is not read.
bool readImage(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error) {
  std::error_code code;
  if (!std::filesystem::is_regular_file(path, code)) {
    *error = code ? code.message() : "not a regular file";
    return false;
  }
  std::uintmax_t size = std::filesystem::file_size(path, code);
  if (code || size > kLargestImage) {
    *error = code ? code.message() : "too large for a Mach-O file";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  bytes->resize(static_cast<std::size_t>(size));
  if (!file.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size))) {
    *error = "cannot be read";
    return false;
  }
  return true;
}

nlohmann::json banner(const std::vector<std::uint8_t>& bytes, GuestArch arch,
                      const std::vector<std::string>& operands, bool messages, bool* ok) {
  std::string title = operands.size() == 3 ? operands[1] : "Title";
  std::string message = operands.size() == 3 ? operands[2] : "Message";
  auto report = BannerEmulation::run(bytes, arch, title, message, messages);
  *ok = report.error.empty();
  nlohmann::json out = {
      {"error", report.error},
      {"hooks", report.trace.hooks},
      {"previous", report.trace.previous},
      {"files", report.trace.files},
      {"unmodelled", report.unmodelled},
      {"references", report.references},
      {"banner", report.banner.empty() ? nlohmann::json() : nlohmann::json::parse(report.banner)}};
  if (messages) {
    out["messages"] = report.trace.messages;
  }
  return out;
}

nlohmann::json app(const std::vector<std::uint8_t>& bytes, GuestArch arch,
                   const AppSteps::Plan& plan, bool messages, bool* ok) {
  auto report = AppEmulation::run(bytes, arch, plan, messages);
  *ok = report.error.empty();
  nlohmann::json methods = nlohmann::json::array();
  for (const auto& m : report.methods) {
    methods.push_back({{"class", m.className},
                       {"selector", m.selector},
                       {"types", m.types},
                       {"classMethod", m.classMethod}});
  }
  nlohmann::json out = {{"error", report.error},           {"principal", report.principal},
                        {"delegate", report.delegate},     {"methods", methods},
                        {"steps", report.steps},           {"files", report.trace.files},
                        {"written", report.trace.written}, {"deallocated", report.deallocated},
                        {"unmodelled", report.unmodelled}};
  if (messages) {
    out["messages"] = report.trace.messages;
  }
  return out;
}

} // namespace

int main(int argc, char** argv) {
  std::string device, arch, error;
  bool messages = false;
  AppSteps::Plan plan;
  std::vector<std::string> operands;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--device" || a == "--arch" || a == "--photo") && i + 1 < argc) {
      (a == "--device" ? device : a == "--arch" ? arch : plan.photo) = argv[++i];
    } else if (a == "--messages") {
      messages = true;
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a.starts_with("-")) {
      return usage(("unknown option " + a).c_str());
    } else {
      operands.push_back(a);
    }
  }
  bool appMode = !operands.empty() && operands[0] == "app";
  if (device.empty()) {
    return usage("no --device DIR");
  }
  if (arch != "armv7" && arch != "arm64") {
    return usage("--arch must be armv7 or arm64");
  }
  if (appMode ? operands.size() != 2 : operands.size() != 1 && operands.size() != 3) {
    return usage(appMode ? "app takes one EXECUTABLE" : "DYLIB, or DYLIB TITLE MESSAGE");
  }
  if (!appMode && !plan.photo.empty()) {
    return usage("--photo is for app mode");
  }
  if (!DeviceRoot::setPath(device, &error)) {
    // The reason names the folder.
    std::fprintf(stderr, "vantrel-emu: %s\n", error.c_str());
    return 1;
  }
  const std::string& path = appMode ? operands[1] : operands[0];
  std::vector<std::uint8_t> bytes;
  if (!readImage(path, &bytes, &error)) {
    std::fprintf(stderr, "vantrel-emu: %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  GuestArch guestArch = arch == "arm64" ? GuestArch::Arm64 : GuestArch::Armv7;
  bool ok = false;
  nlohmann::json out = appMode ? app(bytes, guestArch, plan, messages, &ok)
                               : banner(bytes, guestArch, operands, messages, &ok);
  out["arch"] = arch;
  // A file name need not be UTF-8: such bytes are replaced rather than ending the report.
  std::puts(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  return ok ? 0 : 1;
}
