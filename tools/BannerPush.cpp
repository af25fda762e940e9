/*
 * Builds a short event script, feeds it to SpringBoard on standard input and turns the outcome
 * into an exit status and an error text.
 */
#include "BannerPush.h"

#include "DeviceProcess.h"
#include "EventScriptWriter.h"

#include <cstdio>
#include <filesystem>
#include <fmt/core.h>

int BannerPush::run(const DeviceTree& device, const Bulletin& bulletin,
                    const std::optional<std::string>& shot, std::string* output,
                    std::string* error) {
  std::vector<std::string> banner{bulletin.title, bulletin.message};
  if (!bulletin.bundleIdentifier.empty()) {
    banner.push_back(bulletin.bundleIdentifier);
  }
  std::string script = EventScriptWriter::line("banner", banner) + EventScriptWriter::line("dump");
  if (shot) {
    // Made absolute from this process's working directory, so the path does not depend on where
    // SpringBoard runs.
    script += EventScriptWriter::line("shot", {std::filesystem::absolute(*shot).string()});
  }
  std::string errors;
  int status = DeviceProcess(device, DeviceProcess::kSpringBoardPath, "SpringBoard")
                   .run({"--events", "-"}, script, output, error, &errors);
  if (status == 0) {
    std::fputs(errors.c_str(), stderr); // its warnings (an extension that did not load)
  } else if (status > 0 && error->empty()) {
    std::string reason = DeviceProcess::reasonOf(errors);
    *error = reason.empty() ? fmt::format("SpringBoard failed (exit status {})", status) : reason;
  }
  // Exit status 0 alone is not enough: without an opening brace in the output there was no dump.
  if (status == 0 && output->find('{') == std::string::npos) {
    *error = fmt::format("SpringBoard in {} printed no dump", device.hostPath().string());
    return 1;
  }
  // A negative status becomes 1, so callers see only 0 or a positive status.
  return status < 0 ? 1 : status;
}
