#include "SimCommandLine.h"

#include <array>
#include <climits>
#include <fmt/core.h>
#include <string_view>

namespace {

enum Option : unsigned {
  kEvents = 1,
  kWindow = 2,
  kShot = 4,
  kDevice = 8,
  kTitle = 16,
  kMessage = 32,
  kOut = 64,
  kName = 128,
  kVersion = 256,
  kMaintainer = 512,
};

struct Command {
  std::string_view name;
  int minArgs, maxArgs;
  unsigned options;  // those the command takes
  unsigned required; // those it cannot do without
  std::string_view synopsis;
};

constexpr std::array<Command, 10> kCommands{{
    {"install", 0, 0, kDevice, 0, "install"},
    {"erase", 0, 0, kDevice, 0, "erase"},
    {"addmedia", 1, INT_MAX, kDevice, 0, "addmedia FILE..."},
    {"launch", 0, 0, kDevice | kEvents | kWindow, 0, "launch [--events FILE|-] [--window]"},
    {"springboard", 0, 0, kDevice | kEvents | kWindow, 0,
     "springboard [--events FILE|-] [--window]"},
    {"push", 2, 2, kDevice | kShot, 0, "push TITLE MESSAGE [--shot FILE]"},
    {"help", 0, 0, kDevice, 0, "help"},
    // The theme tools never touch a device of the user's.
    {"theme lint", 1, INT_MAX, 0, 0, "theme lint DIR..."},
    {"theme preview", 1, 1, kShot | kTitle | kMessage, kShot,
     "theme preview DIR [--title T] [--message M] --shot FILE"},
    {"theme package", 1, INT_MAX, kOut | kName | kVersion | kMaintainer, kOut,
     "theme package DIR... --out FILE.deb [--name PACKAGE] [--version V] [--maintainer M]"},
}};

constexpr std::string_view kGroup = "theme";

const Command* findCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    if (command.name == name) {
      return &command;
    }
  }
  return nullptr;
}

} // namespace

bool SimCommandLine::parse(const std::vector<std::string>& args, std::string* error) {
  std::vector<std::string> positional;
  bool help = false;
  unsigned seen = 0;
  bool optionsEnded = false;
  struct ValueOption {
    std::string_view name;
    Option bit;
    std::optional<std::string>* value;
  };
  std::optional<std::string> device;
  const ValueOption valueOptions[] = {
      {"--device", kDevice, &device},
      {"--events", kEvents, &_events},
      {"--shot", kShot, &_shot},
      {"--title", kTitle, &_title},
      {"--message", kMessage, &_message},
      {"--out", kOut, &_out},
      {"--name", kName, &_packageName},
      {"--version", kVersion, &_version},
      {"--maintainer", kMaintainer, &_maintainer},
  };
  constexpr std::pair<Option, std::string_view> kOptionNames[] = {
      {kEvents, "--events"},   {kWindow, "--window"},
      {kShot, "--shot"},       {kDevice, "--device"},
      {kTitle, "--title"},     {kMessage, "--message"},
      {kOut, "--out"},         {kName, "--name"},
      {kVersion, "--version"}, {kMaintainer, "--maintainer"},
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      help = true;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> inlineValue;
    if (std::size_t eq = arg.find('='); eq != std::string::npos && arg.starts_with("--")) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    auto once = [&](Option bit) {
      if (seen & bit) {
        *error = fmt::format("{} given twice", name);
        return false;
      }
      seen |= bit;
      return true;
    };
    if (name == "--window" && !inlineValue) {
      if (!once(kWindow)) {
        return false;
      }
      _window = true;
      continue;
    }
    const ValueOption* option = nullptr;
    for (const ValueOption& candidate : valueOptions) {
      if (candidate.name == name) {
        option = &candidate;
      }
    }
    if (option == nullptr) {
      *error = fmt::format("unknown option {}", arg);
      return false;
    }
    if (!once(option->bit)) {
      return false;
    }
    std::string text = inlineValue ? *inlineValue : i + 1 < args.size() ? args[++i] : "";
    if (text.empty()) {
      *error = fmt::format("{} needs a value", name);
      return false;
    }
    *option->value = std::move(text);
  }

  if (help) {
    _command = "help";
    return true;
  }
  if (positional.empty()) {
    *error = "no command given";
    return false;
  }
  std::string commandName = positional.front();
  std::size_t words = 1;
  if (commandName == kGroup) {
    if (positional.size() < 2) {
      *error = "theme needs a subcommand: lint, preview or package";
      return false;
    }
    commandName += " " + positional[1];
    words = 2;
  }
  const Command* command = findCommand(commandName);
  if (command == nullptr) {
    *error = fmt::format("unknown command \"{}\"", commandName);
    return false;
  }
  for (auto [bit, option] : kOptionNames) {
    if ((seen & bit) && !(command->options & bit)) {
      *error = fmt::format("{} is not an option of {}", option, command->name);
      return false;
    }
    if ((command->required & bit) && !(seen & bit)) {
      *error = fmt::format("{} needs {}: vantrel-sim {}", command->name, option, command->synopsis);
      return false;
    }
  }
  if (device) {
    _device = *device;
  }
  positional.erase(positional.begin(), positional.begin() + static_cast<std::ptrdiff_t>(words));
  int count = static_cast<int>(positional.size());
  if (count < command->minArgs || count > command->maxArgs) {
    *error = fmt::format("wrong number of arguments: vantrel-sim {}", command->synopsis);
    return false;
  }
  _command = command->name;
  _arguments = std::move(positional);
  return true;
}

const char* SimCommandLine::usage() {
  return "usage: vantrel-sim COMMAND [ARGS] [--device DIR]  (vantrel-sim help lists the "
         "commands)\n";
}

const char* SimCommandLine::help() {
  return R"(usage: vantrel-sim COMMAND [ARGS] [--device DIR]

A simulated device: a folder laid out like the device's file system (default ./device).

commands:
  install                                 create the device when missing, install the system and
                                          the package; the user's data in /var/mobile stays
  erase                                   remove the user's data (/var/mobile)
  addmedia FILE...                        copy PNG or JPEG pictures into the photo library
  launch [--events FILE|-] [--window]     run the app, driven by an event script
  springboard [--events FILE|-] [--window]
                                          run SpringBoard, driven by an event script
  push TITLE MESSAGE [--shot FILE]        show one banner in SpringBoard and print its dump;
                                          with --shot, also draw the screen to FILE (PNG)
  help                                    show this text

theme tools, for people who make themes (they never touch a device):
  theme lint DIR...                       check theme folders: name, Info.plist, picture,
                                          contrast; one line per finding; exit 1 on an error
  theme preview DIR [--title T] [--message M] --shot FILE
                                          draw a banner with the theme on a temporary device
  theme package DIR... --out FILE.deb [--name PACKAGE] [--version V] [--maintainer M]
                                          build a Debian package that installs the themes
                                          as system themes (refused when lint finds an error)

Options may stand before or after the arguments; "--" ends them.
Exit status: 0 done, 1 failed (one line on standard error), 2 usage error.
)";
}
