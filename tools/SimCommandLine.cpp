#include "SimCommandLine.h"

#include <array>
#include <climits>
#include <fmt/core.h>
#include <string_view>

namespace {

enum Option : unsigned { kEvents = 1, kWindow = 2, kShot = 4 };

struct Command {
  std::string_view name;
  int minArgs, maxArgs;
  unsigned options; // beyond --device, which every command takes
  std::string_view synopsis;
};

// A later command group (theme lint/preview/package) goes in here with its own synopsis.
constexpr std::array<Command, 7> kCommands{{
    {"install", 0, 0, 0, "install"},
    {"erase", 0, 0, 0, "erase"},
    {"addmedia", 1, INT_MAX, 0, "addmedia FILE..."},
    {"launch", 0, 0, kEvents | kWindow, "launch [--events FILE|-] [--window]"},
    {"springboard", 0, 0, kEvents | kWindow, "springboard [--events FILE|-] [--window]"},
    {"push", 2, 2, kShot, "push TITLE MESSAGE [--shot FILE]"},
    {"help", 0, 0, 0, "help"},
}};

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
  bool deviceGiven = false, help = false;
  unsigned seen = 0;
  bool optionsEnded = false;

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
    auto value = [&](std::string* out) {
      if (inlineValue) {
        *out = *inlineValue;
      } else if (i + 1 < args.size()) {
        *out = args[++i];
      } else {
        out->clear();
      }
      if (out->empty()) {
        *error = fmt::format("{} needs a value", name);
        return false;
      }
      return true;
    };
    auto once = [&](bool given) {
      if (given) {
        *error = fmt::format("{} given twice", name);
      }
      return !given;
    };
    std::string text;
    if (name == "--device") {
      if (!once(deviceGiven) || !value(&_device)) {
        return false;
      }
      deviceGiven = true;
    } else if (name == "--events") {
      if (!once(seen & kEvents) || !value(&text)) {
        return false;
      }
      _events = text;
      seen |= kEvents;
    } else if (name == "--shot") {
      if (!once(seen & kShot) || !value(&text)) {
        return false;
      }
      _shot = text;
      seen |= kShot;
    } else if (name == "--window" && !inlineValue) {
      if (!once(seen & kWindow)) {
        return false;
      }
      _window = true;
      seen |= kWindow;
    } else {
      *error = fmt::format("unknown option {}", arg);
      return false;
    }
  }

  if (help) {
    _command = "help";
    return true;
  }
  if (positional.empty()) {
    *error = "no command given";
    return false;
  }
  const Command* command = findCommand(positional.front());
  if (command == nullptr) {
    *error = fmt::format("unknown command \"{}\"", positional.front());
    return false;
  }
  for (auto [bit, option] : {std::pair{kEvents, "--events"}, std::pair{kWindow, "--window"},
                             std::pair{kShot, "--shot"}}) {
    if ((seen & bit) && !(command->options & bit)) {
      *error = fmt::format("{} is not an option of {}", option, command->name);
      return false;
    }
  }
  positional.erase(positional.begin());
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

Options may stand before or after the arguments; "--" ends them.
Exit status: 0 done, 1 failed (one line on standard error), 2 usage error.
)";
}
