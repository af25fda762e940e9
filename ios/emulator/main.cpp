// vantrel-emu: runs the device's Vantrel.dylib, or the device's Vantrel app, under emulation
// on a device folder and prints what it did as one line of JSON.
//   vantrel-emu --device DIR --arch armv7|arm64 [--messages] DYLIB [TITLE MESSAGE]
//   vantrel-emu --device DIR --arch armv7|arm64 [--messages] [--photo FILE] app EXECUTABLE
// In app mode the app is launched and taken through AppSteps; with --photo a new theme is saved
// with that photo of the device's library as its picture.
#include "AppEmulation.h"
#include "BannerEmulation.h"

#include "Foundation/DeviceRoot.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

int usage() {
  std::fputs(
      "usage: vantrel-emu --device DIR --arch armv7|arm64 [--messages] DYLIB [TITLE MESSAGE]\n"
      "       vantrel-emu --device DIR --arch armv7|arm64 [--messages] app EXECUTABLE\n",
      stderr);
  return 2;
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
    } else if (a.starts_with("--")) {
      return usage();
    } else {
      operands.push_back(a);
    }
  }
  bool appMode = operands.size() == 2 && operands[0] == "app";
  if (device.empty() || (arch != "armv7" && arch != "arm64") ||
      (!appMode && ((operands.size() != 1 && operands.size() != 3) || !plan.photo.empty()))) {
    return usage();
  }
  if (!DeviceRoot::setPath(device, &error)) {
    std::fprintf(stderr, "vantrel-emu: %s: %s\n", device.c_str(), error.c_str());
    return 1;
  }
  const std::string& path = appMode ? operands[1] : operands[0];
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "vantrel-emu: %s: cannot be read\n", path.c_str());
    return 1;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
  GuestArch guestArch = arch == "arm64" ? GuestArch::Arm64 : GuestArch::Armv7;
  bool ok = false;
  nlohmann::json out = appMode ? app(bytes, guestArch, plan, messages, &ok)
                               : banner(bytes, guestArch, operands, messages, &ok);
  out["arch"] = arch;
  std::puts(out.dump().c_str());
  return ok ? 0 : 1;
}
