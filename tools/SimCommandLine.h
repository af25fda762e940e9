// The command line of vantrel-sim, read with CLI11: a subcommand, its arguments and options,
// which may stand in any order ("push T M --device D" is "--device D push T M"). "--" ends
// the options. The theme tools are a group of two words ("theme lint"), and need no device.
#pragma once

#include <optional>
#include <string>
#include <vector>

class SimCommandLine {
public:
  // Reads the arguments after the program name; false with a one-line reason for a usage error.
  bool parse(const std::vector<std::string>& args, std::string* error);

  // The command ("push", "theme lint"); "help" with the topic's words as arguments (also for
  // --help or -h, the topic being the command they follow); "version" for --version.
  const std::string& command() const { return _command; }
  const std::vector<std::string>& arguments() const { return _arguments; }
  const std::string& device() const { return _device; }
  const std::optional<std::string>& events() const { return value(kEvents); }
  const std::optional<std::string>& shot() const { return value(kShot); }
  bool window() const { return _flags & kWindow; }
  const std::optional<std::string>& bundleId() const { return value(kBundleId); }
  bool json() const { return _flags & kJson; }
  bool app() const { return _flags & kApp; }
  // Options of the theme tools.
  const std::optional<std::string>& title() const { return value(kTitle); }
  const std::optional<std::string>& message() const { return value(kMessage); }
  const std::optional<std::string>& out() const { return value(kOut); }
  const std::optional<std::string>& packageName() const { return value(kName); }
  const std::optional<std::string>& version() const { return value(kVersion); }
  const std::optional<std::string>& maintainer() const { return value(kMaintainer); }
  const std::optional<std::string>& description() const { return value(kDescription); }
  const std::optional<std::string>& author() const { return value(kAuthor); }

  // The usage line of the command given (or of the tool) that ends a usage error's report.
  std::string usage() const;
  // The help of a topic (a command's words, "events"), or of the tool for no words; nullopt
  // for a topic that does not exist.
  static std::optional<std::string> help(const std::vector<std::string>& topic);
  static const char* versionText();

  enum Option : unsigned {
    kDevice = 1u << 0,
    kEvents = 1u << 1,
    kWindow = 1u << 2,
    kShot = 1u << 3,
    kTitle = 1u << 4,
    kMessage = 1u << 5,
    kOut = 1u << 6,
    kName = 1u << 7,
    kVersion = 1u << 8,
    kMaintainer = 1u << 9,
    kBundleId = 1u << 10,
    kJson = 1u << 11,
    kApp = 1u << 12,
    kDescription = 1u << 13,
    kAuthor = 1u << 14,
    kOptionCount = 15,
  };

private:
  const std::optional<std::string>& value(Option option) const;

  std::string _command;
  std::string _usageOf; // the command whose usage a usage error shows, when known
  std::vector<std::string> _arguments;
  std::string _device = "device";
  std::optional<std::string> _values[kOptionCount];
  unsigned _flags = 0;
};
