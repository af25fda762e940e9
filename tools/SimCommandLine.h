// The command line of vantrel-sim: a subcommand, its arguments and options, which may stand
// in any order ("push T M --device D" is "--device D push T M"). "--" ends the options.
// The theme tools are a group of two words ("theme lint"), and work without a device.
#pragma once

#include <optional>
#include <string>
#include <vector>

class SimCommandLine {
public:
  // Reads the arguments after the program name; false with a one-line reason for a usage error.
  bool parse(const std::vector<std::string>& args, std::string* error);

  // "help" also for --help or -h anywhere; empty before a successful parse.
  const std::string& command() const { return _command; }
  const std::vector<std::string>& arguments() const { return _arguments; }
  const std::string& device() const { return _device; }
  const std::optional<std::string>& events() const { return _events; }
  const std::optional<std::string>& shot() const { return _shot; }
  bool window() const { return _window; }
  // Options of the theme tools.
  const std::optional<std::string>& title() const { return _title; }
  const std::optional<std::string>& message() const { return _message; }
  const std::optional<std::string>& out() const { return _out; }
  const std::optional<std::string>& packageName() const { return _packageName; }
  const std::optional<std::string>& version() const { return _version; }
  const std::optional<std::string>& maintainer() const { return _maintainer; }

  // Two lines for a usage error, and the full help.
  static const char* usage();
  static const char* help();

private:
  std::string _command;
  std::vector<std::string> _arguments;
  std::string _device = "device";
  std::optional<std::string> _events;
  std::optional<std::string> _shot;
  std::optional<std::string> _title, _message, _out, _packageName, _version, _maintainer;
  bool _window = false;
};
