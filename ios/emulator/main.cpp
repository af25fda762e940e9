// vantrel-emu: runs the device's Vantrel.dylib under emulation on a device folder and prints
// what it did as one line of JSON.
//   vantrel-emu --device DIR --arch armv7|arm64 [--messages] DYLIB [TITLE MESSAGE]
#include "BannerEmulation.h"

#include "Foundation/DeviceRoot.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {
// The status 2 sets a wrong command line apart from a failed run, which ends with 1.
int usage() {
  std::fputs(
      "usage: vantrel-emu --device DIR --arch armv7|arm64 [--messages] DYLIB [TITLE MESSAGE]\n",
      stderr);
  return 2;
}
} // namespace

int main(int argc, char** argv) {
  std::string device, arch, error;
  bool messages = false;
  std::vector<std::string> operands;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option given last, with no value after it, fails this test, reaches the "--" branch below
    // and ends in the usage text.
    if ((a == "--device" || a == "--arch") && i + 1 < argc) {
      (a == "--device" ? device : arch) = argv[++i];
    } else if (a == "--messages") {
      messages = true;
    } else if (a.starts_with("--")) {
      return usage();
    } else {
      operands.push_back(a);
    }
  }
  // Three operands mean that title and message come together; a title alone is refused.
  if (device.empty() || (arch != "armv7" && arch != "arm64") ||
      (operands.size() != 1 && operands.size() != 3)) {
    return usage();
  }
  if (!DeviceRoot::setPath(device, &error)) {
    std::fprintf(stderr, "vantrel-emu: %s: %s\n", device.c_str(), error.c_str());
    return 1;
  }
  std::ifstream file(operands[0], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "vantrel-emu: %s: cannot be read\n", operands[0].c_str());
    return 1;
  }
  // The {} is the end-of-stream iterator, so the whole file is read; an empty file gives an empty
  // vector.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
  std::string title = operands.size() == 3 ? operands[1] : "Title";
  std::string message = operands.size() == 3 ? operands[2] : "Message";

  auto report = BannerEmulation::run(bytes, arch == "arm64" ? GuestArch::Arm64 : GuestArch::Armv7,
                                     title, message, messages);
  // The banner is itself JSON text, so it is parsed and nested as a value instead of being quoted
  // as a string. It is null when there is none, since parse throws on empty or malformed text.
  nlohmann::json out = {
      {"arch", arch},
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
  std::puts(out.dump().c_str());
  // The report is printed before this, so a failed run still gives its JSON, with the reason under
  // "error".
  return report.error.empty() ? 0 : 1;
}
