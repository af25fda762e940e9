/*
 * Carries out the device commands of vantrel-sim. run() picks a method by the command's name; the
 * method opens the device folder, hands the work to an installer, photo library, banner or process
 * class, and prints the result to standard output only once that work has succeeded. Failures come
 * back in a shared `error` string that run() prints as one line. Paths and payloads are mostly
 * checked before the device is opened, so that bad input is refused early.
 */
#include "VantrelSim.h"

#include "BannerPush.h"
#include "DebianPackage.h"
#include "DeviceInstaller.h"
#include "DeviceProcess.h"
#include "DeviceTree.h"
#include "DisplayText.h"
#include "EventScriptWriter.h"
#include "HostFile.h"
#include "PackageInstaller.h"
#include "PhotoLibrary.h"
#include "PushPayload.h"
#include "simulator/UIEventScript.h"

#include <cstdio>
#include <filesystem>
#include <fmt/core.h>
#include <fmt/format.h>
#include <sstream>

int VantrelSim::run() const {
  const std::string& command = _commandLine.command();
  std::string error;
  // Starts as failure, so a command that matches no branch ends in 1.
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
    // Without an argument the staged system is installed; with one, that package file is.
    bool done = _commandLine.arguments().empty() ? install(&error) : installPackage(&error);
    status = done ? 0 : 1;
  } else if (command == "uninstall") {
    status = uninstall(&error) ? 0 : 1;
  } else if (command == "list") {
    status = list(&error) ? 0 : 1;
  } else if (command == "erase") {
    status = erase(&error) ? 0 : 1;
  } else if (command == "addmedia") {
    status = addMedia(&error) ? 0 : 1;
  } else if (command == "launch") {
    // The result is not used and `status` stays 1, so coming back from a launch ends in 1 whether
    // or not an error was set.
    launch(DeviceProcess::kAppPath, "app", &error);
  } else if (command == "springboard") {
    launch(DeviceProcess::kSpringBoardPath, "SpringBoard", &error);
  } else if (command == "push") {
    status = push(&error);
  } else if (command == "screenshot") {
    status = screenshot(&error);
  }
  // Any error text forces status 1, even over another status that push returned.
  if (!error.empty()) {
    fmt::print(stderr, "vantrel-sim: {}: {}\n", command, DisplayText::oneLine(error));
    return 1;
  }
  return status;
}

std::filesystem::path VantrelSim::stage() {
  std::error_code ec;
  // Two steps up from the running program: /src/build/tools/vantrel-sim gives /src/build, and so
  // /src/build/stage. The link /proc/self/exe is used because it does not depend on how the
  // program was called or on the working directory.
  std::filesystem::path prefix =
      std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
  // In the build tree, build/stage; installed, the device image under the prefix.
  std::filesystem::path built = prefix / "stage";
  std::filesystem::path installed = prefix / VANTREL_DEVICE_IMAGE;
  // The image is chosen only when it exists and the build tree's stage does not; when neither
  // exists, the stage path is returned, and it is left to the caller to fail on it.
  return std::filesystem::is_directory(built, ec) || !std::filesystem::is_directory(installed, ec)
             ? built
             : installed;
}

bool VantrelSim::install(std::string* error) const {
  // Passes true where every other command in this class passes false; keep that difference when
  // copying this code.
  auto device = DeviceTree::open(_commandLine.device(), true, error);
  std::string summary;
  if (!device || !DeviceInstaller(*device, stage()).install(&summary, error)) {
    return false;
  }
  std::fputs(summary.c_str(), stdout);
  return true;
}

bool VantrelSim::installPackage(std::string* error) const {
  // Read before the device is opened, so an unreadable package ends the command without going near
  // the device.
  auto package = DebianPackage::read(_commandLine.arguments().front(), error);
  if (!package) {
    return false;
  }
  auto device = DeviceTree::open(_commandLine.device(), false, error);
  std::string summary;
  if (!device || !PackageInstaller(*device).install(*package, &summary, error)) {
    return false;
  }
  std::fputs(summary.c_str(), stdout);
  return true;
}

bool VantrelSim::uninstall(std::string* error) const {
  auto device = DeviceTree::open(_commandLine.device(), false, error);
  std::string summary;
  if (!device ||
      !PackageInstaller(*device).uninstall(_commandLine.arguments().front(), &summary, error)) {
    return false;
  }
  std::fputs(summary.c_str(), stdout);
  return true;
}

bool VantrelSim::list(std::string* error) const {
  auto device = DeviceTree::open(_commandLine.device(), false, error);
  std::vector<PackageInstaller::Installed> packages;
  if (!device || !PackageInstaller(*device).list(&packages, error)) {
    return false;
  }
  // Having no packages is a success: a hint is printed and the loop below does nothing.
  if (packages.empty()) {
    fmt::print("no packages installed in {} (vantrel-sim install PACKAGE.deb adds one)\n",
               device->hostPath().string());
  }
  for (const auto& package : packages) {
    // Two spaces set off the description, as in "org.example.a 1.0  Some text"; it is squeezed
    // onto one line to keep one line for each package.
    fmt::print("{} {}{}\n", package.name, package.version,
               package.description.empty() ? "" : "  " + DisplayText::oneLine(package.description));
  }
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
    // Only photos whose name in the library differs from the given one are mentioned.
    if (photo.name != photo.given) {
      fmt::print("{} is in the library as {}: a photo named so was already there\n",
                 DisplayText::oneLine(photo.given), DisplayText::oneLine(photo.name));
    }
  }
  return true;
}

bool VantrelSim::launch(const char* devicePath, const char* label, std::string* error) const {
  // Either option is enough, and both may be given together.
  if (!_commandLine.events() && !_commandLine.window()) {
    // Run so, the program would start and end at once, showing nothing.
    *error = fmt::format("nothing to do: drive the {} with --events FILE (or - to type the "
                         "commands; vantrel-sim help events lists them), or see it with --window",
                         label);
    return false;
  }
  auto device = DeviceTree::open(_commandLine.device(), false, error);
  if (!device) {
    return false;
  }
  // The script is checked here, so that a missing or odd file is named as the user gave it.
  if (const auto& events = _commandLine.events(); events && *events != "-") {
    // The text is read only to prove that it can be, within the size limit, and is then dropped;
    // the program gets the file's name. "-" is left out because reading it here would use up the
    // input meant for the program.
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
  const auto& args = _commandLine.arguments();
  BannerPush::Bulletin bulletin;
  // Two arguments are the title and the message. Otherwise the first names a payload file, or is
  // "-" for standard input, so at least one argument is needed.
  if (args.size() == 2) {
    bulletin.title = args[0];
    bulletin.message = args[1];
  } else {
    std::string text;
    PushPayload payload;
    // Kept apart from `error` because the parser is given only the text; the source's name is put
    // in front afterwards.
    std::string reason;
    bool read = args[0] == "-"
                    ? HostFile::readStandardInput(PushPayload::kMaximumBytes, &text, error)
                    : HostFile::read(args[0], PushPayload::kMaximumBytes, &text, error);
    if (!read) {
      return 1;
    }
    if (!PushPayload::parse(text, &payload, &reason)) {
      *error = fmt::format("{}: {}", args[0] == "-" ? "standard input" : args[0], reason);
      return 1;
    }
    bulletin = {payload.title, payload.body, payload.bundleIdentifier};
  }
  // Applied before the check below, so the identifier that will really be used is the one checked,
  // wherever it came from. An empty one passes unchecked.
  if (const auto& id = _commandLine.bundleId()) {
    bulletin.bundleIdentifier = *id;
  }
  if (!bulletin.bundleIdentifier.empty() &&
      !PushPayload::isBundleIdentifier(bulletin.bundleIdentifier)) {
    *error = fmt::format("{}: not a bundle identifier (letters, digits, '-' and '.')",
                         DisplayText::quoted(bulletin.bundleIdentifier));
    return 1;
  }
  // Without a picture path the test is skipped, and the banner is pushed without one.
  if (const auto& shot = _commandLine.shot(); shot && !HostFile::checkWritable(*shot, error)) {
    return 1;
  }
  auto device = DeviceTree::open(_commandLine.device(), false, error);
  if (!device) {
    return 1;
  }
  std::string output;
  int status = BannerPush::run(*device, bulletin, _commandLine.shot(), &output, error);
  // The status is handed on unchanged; run() lowers it to 1 only if `error` was filled.
  if (status != 0) {
    return status;
  }
  if (_commandLine.json()) {
    std::fputs(output.c_str(), stdout);
  } else {
    fmt::print("showed a banner in {}{}\n", device->hostPath().string(),
               _commandLine.shot() ? fmt::format("; drew the screen to {}", *_commandLine.shot())
                                   : std::string());
  }
  return 0;
}

int VantrelSim::screenshot(std::string* error) const {
  const std::string& shot = _commandLine.arguments().front();
  if (!HostFile::checkWritable(shot, error)) {
    return 1;
  }
  auto device = DeviceTree::open(_commandLine.device(), false, error);
  if (!device) {
    return 1;
  }
  // The path is made absolute here, against this process's working directory, so that it means the
  // same file whatever folder the program runs in.
  std::string script = EventScriptWriter::line("shot", {std::filesystem::absolute(shot).string()});
  if (_commandLine.json()) {
    // The dump comes after the shot and is asked for only with JSON output, where it supplies the
    // text printed at the end.
    script += EventScriptWriter::line("dump");
  }
  bool app = _commandLine.app();
  DeviceProcess program(*device, app ? DeviceProcess::kAppPath : DeviceProcess::kSpringBoardPath,
                        app ? "app" : "SpringBoard");
  std::string output, errors;
  // "-" makes the program take its commands from standard input, which is where the script goes.
  // What it writes to its error stream is collected in `errors` rather than shown at once.
  int status = program.run({"--events", "-"}, script, &output, error, &errors);
  // When the program ran but failed without an explanation, the reason is sought in its error
  // text, and failing that the exit status is reported. A negative status skips this block but
  // still ends in 1 below.
  if (status > 0 && error->empty()) {
    *error = DeviceProcess::reasonOf(errors);
    if (error->empty()) {
      *error = fmt::format("the {} failed (exit status {})", app ? "app" : "SpringBoard", status);
    }
  }
  if (status != 0) {
    return 1;
  }
  // On success the collected messages are still shown, on standard error, so that standard output
  // holds nothing but the dump when JSON is asked for.
  std::fputs(errors.c_str(), stderr);
  if (_commandLine.json()) {
    std::fputs(output.c_str(), stdout);
  } else {
    fmt::print("drew the {} of {} to {}\n", app ? "app's screen" : "home screen",
               device->hostPath().string(), shot);
  }
  return 0;
}
