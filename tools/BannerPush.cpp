#include "BannerPush.h"

#include "DeviceProcess.h"
#include "EventScriptWriter.h"

#include <filesystem>
#include <fmt/core.h>

int BannerPush::run(const DeviceTree& device, const std::string& title, const std::string& message,
                    const std::optional<std::string>& shot, std::string* output,
                    std::string* error) {
  std::string script =
      EventScriptWriter::line("banner", {title, message}) + EventScriptWriter::line("dump");
  if (shot) {
    script += EventScriptWriter::line("shot", {std::filesystem::absolute(*shot).string()});
  }
  int status = DeviceProcess(device, DeviceProcess::kSpringBoardPath, "SpringBoard")
                   .run({"--events", "-"}, script, output, error);
  if (status == 0 && output->find('{') == std::string::npos) {
    *error = fmt::format("SpringBoard in {} printed no dump", device.hostPath().string());
    return 1;
  }
  return status < 0 ? 1 : status;
}
