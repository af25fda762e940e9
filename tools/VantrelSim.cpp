#include "VantrelSim.h"

#include "BannerPush.h"
#include "DeviceInstaller.h"
#include "DeviceProcess.h"
#include "DeviceTree.h"
#include "DisplayText.h"
#include "HostFile.h"
#include "PhotoLibrary.h"
#include "simulator/UIEventScript.h"

#include <cstdio>
#include <fmt/core.h>
#include <fmt/format.h>
#include <sstream>

int VantrelSim::run() const {
  const std::string& command = _commandLine.command();
  std::string error;
  int status = 1;
  if (command == "help") {
    std::optional<std::string> text = SimCommandLine::help(_commandLine.arguments());
    if (!text) {
      fmt::print(stderr, "vantrel-sim: no help on {}: vantrel-sim help lists the commands\n",
                 DisplayText::quoted(fmt::format("{}", fmt::join(_commandLine.arguments(), " "))));
      return 2;
    }
    std::fputs(text->c_str(), stdout);
    return 0;
  } else if (command == "version") {
    fmt::print("{}\n", SimCommandLine::versionText());
    return 0;
  } else if (command == "install") {
    status = install(&error) ? 0 : 1;
  } else if (command == "erase") {
    status = erase(&error) ? 0 : 1;
  } else if (command == "addmedia") {
    status = addMedia(&error) ? 0 : 1;
  } else if (command == "launch") {
    launch(DeviceProcess::kAppPath, "app", &error);
  } else if (command == "springboard") {
    launch(DeviceProcess::kSpringBoardPath, "SpringBoard", &error);
  } else if (command == "push") {
    status = push(&error);
  }
  if (!error.empty()) {
    fmt::print(stderr, "vantrel-sim: {}: {}\n", command, DisplayText::oneLine(error));
    return 1;
  }
  return status;
}

std::filesystem::path VantrelSim::stage() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return self.parent_path().parent_path() / "stage";
}

bool VantrelSim::install(std::string* error) const {
  auto device = DeviceTree::open(_commandLine.device(), true, error);
  std::string summary;
  if (!device || !DeviceInstaller(*device, stage()).install(&summary, error)) {
    return false;
  }
  std::fputs(summary.c_str(), stdout);
  return true;
}

bool VantrelSim::erase(std::string* error) const {
  auto device = DeviceTree::open(_commandLine.device(), false, error);
  if (!device || !DeviceInstaller::erase(*device, error)) {
    return false;
  }
  fmt::print("erased the user's data in {}\n", device->hostPath().string());
  return true;
}

bool VantrelSim::addMedia(std::string* error) const {
  auto device = DeviceTree::open(_commandLine.device(), false, error);
  const auto& files = _commandLine.arguments();
  std::vector<PhotoLibrary::Added> added;
  if (!device || !PhotoLibrary(*device).add(files, &added, error)) {
    return false;
  }
  fmt::print("added {} {} to the photo library of {}\n", files.size(),
             files.size() == 1 ? "picture" : "pictures", device->hostPath().string());
  for (const PhotoLibrary::Added& photo : added) {
    if (photo.name != photo.given) {
      fmt::print("{} is in the library as {}: a photo named so was already there\n",
                 DisplayText::oneLine(photo.given), DisplayText::oneLine(photo.name));
    }
  }
  return true;
}

bool VantrelSim::launch(const char* devicePath, const char* label, std::string* error) const {
  auto device = DeviceTree::open(_commandLine.device(), false, error);
  if (!device) {
    return false;
  }
  // The script is checked here, so that a missing or odd file is named as the user gave it.
  if (const auto& events = _commandLine.events(); events && *events != "-") {
    std::string script;
    if (!HostFile::read(*events, UIEventScript::kMaximumFileBytes, &script, error)) {
      return false;
    }
  }
  std::vector<std::string> options;
  if (_commandLine.events()) {
    options.insert(options.end(), {"--events", *_commandLine.events()});
  }
  if (_commandLine.window()) {
    options.push_back("--window");
  }
  return DeviceProcess(*device, devicePath, label).exec(options, error);
}

int VantrelSim::push(std::string* error) const {
  auto device = DeviceTree::open(_commandLine.device(), false, error);
  if (!device) {
    return 1;
  }
  const auto& args = _commandLine.arguments();
  if (const auto& shot = _commandLine.shot(); shot && !HostFile::checkWritable(*shot, error)) {
    return 1;
  }
  std::string output;
  int status = BannerPush::run(*device, args[0], args[1], _commandLine.shot(), &output, error);
  std::fputs(output.c_str(), stdout);
  return status;
}
