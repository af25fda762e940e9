/*
 * Turns the words after the program name into a command, its arguments, option values and flags,
 * and writes the help from the same two tables. parse first has commandFirst move the command to
 * the front, then builds a Parser, the CLI11 form of kCommands and kOptions, and checks what it
 * leaves against the command's row. CLI11 splits the words; repeats, empty values, options of
 * another command and the number of arguments are judged here. help builds a Parser too, but only
 * to lay out a text. The results stay in the object for its getters.
 */
#include "SimCommandLine.h"

#include "DisplayText.h"
#include "EventScriptHelp.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <fmt/core.h>
#include <string_view>

namespace {

using Option = SimCommandLine::Option;

// One option, shared by the commands that take it. bit is its place in the masks of CommandSpec
// and in _flags. A null typeName makes it a flag, which takes no word after it; commandFirst, the
// Parser and parse go by that.
struct OptionSpec {
  Option bit;
  std::string_view name;
  const char* typeName; // nullptr for a flag
  bool mayBeEmpty;      // a text, which may be empty, rather than a path
  const char* help;
};

// A row's position here is also its index in _values and in Command::options, and need not match
// its bit: kDescription is 1u << 13 but stands at index 10. kOptionCount has to grow with the
// table: a row too many does not compile, while a row too few leaves an empty entry at the end.
constexpr std::array<OptionSpec, SimCommandLine::kOptionCount> kOptions{{
    {SimCommandLine::kDevice, "--device", "DIR", false,
     "the device folder (default ./device); made by install"},
    {SimCommandLine::kEvents, "--events", "FILE|-", false,
     "run the event script FILE, or read it from standard input (-); "
     "vantrel-sim help events lists its commands"},
    {SimCommandLine::kWindow, "--window", nullptr, false,
     "show the screen in a window, and stay until it is closed"},
    {SimCommandLine::kShot, "--shot", "FILE", false, "draw the screen to FILE (PNG, scale 2)"},
    {SimCommandLine::kTitle, "--title", "TEXT", true,
     "the banner's title (default: the theme's name)"},
    {SimCommandLine::kMessage, "--message", "TEXT", true, "the banner's message"},
    {SimCommandLine::kOut, "--out", "FILE.deb", false, "the package file to write"},
    {SimCommandLine::kName, "--name", "PACKAGE", false,
     "the package's name (default: made from the theme's name)"},
    {SimCommandLine::kVersion, "--version", "VERSION", false,
     "the package's version (default 1.0)"},
    {SimCommandLine::kMaintainer, "--maintainer", "\"NAME <EMAIL>\"", false,
     "who answers for the package (default: DEBFULLNAME <DEBEMAIL>)"},
    {SimCommandLine::kDescription, "--description", "TEXT", false,
     "the package's one-line description (default: made from the names)"},
    {SimCommandLine::kAuthor, "--author", "\"NAME <EMAIL>\"", false, "who made the themes"},
    {SimCommandLine::kBundleId, "--bundle-id", "ID", false,
     "the bundle identifier of the sending app, whose icon the banner shows"},
    {SimCommandLine::kJson, "--json", nullptr, false,
     "print the view tree of the screen as one line of JSON"},
    {SimCommandLine::kApp, "--app", nullptr, false,
     "the app's screen as it starts, rather than SpringBoard's home screen"},
}};

// options and required are masks of Option bits, and required has to be a subset of options: an
// option that is required but not taken is never added to the command's parser, so parse would
// refuse the command as lacking it. INT_MAX as maxArgs means no upper limit. A line break in
// summary is where help starts a new line in its column.
struct CommandSpec {
  std::string_view name;
  int minArgs, maxArgs;
  const char* argsName; // how the help names the arguments; nullptr for none
  unsigned options;     // those the command takes
  unsigned required;    // those it cannot do without
  std::string_view synopsis;
  std::string_view summary; // a line or two for the list of commands
  std::string_view details; // more for the command's own help
};

// A shorter name for the table below. Inside the methods of SimCommandLine the enumerator of the
// same name hides this constant, so value(kDevice) gets an Option there and not an unsigned.
constexpr unsigned kDevice = SimCommandLine::kDevice;

// The theme rows stay together at the end, since help prints their heading before the first of
// them and lists whatever follows under it. Their names hold the group's word as well ("theme
// lint").
constexpr std::array<CommandSpec, 13> kCommands{{
    {"install", 0, 1, "[PACKAGE.deb]", kDevice, 0, "install [PACKAGE.deb]",
     "create the device when missing, install the system and\nthe package; the user's data in "
     "/var/mobile stays;\nwith PACKAGE.deb, install that package (a theme package)",
     "Makes the device folder with the folders every device has, lays out the device's\n"
     "system (the host platform, SpringBoard) and installs the package: the app, the\n"
     "extension and the system themes. Running it again replaces what it installed and\n"
     "nothing else; the user's themes, settings and photos in /var/mobile stay.\n"
     "With PACKAGE.deb, installs that Debian package into the device (a theme package\n"
     "that theme package built): its files land inside the device only, a link or a\n"
     "\"..\" in it is refused, and it never replaces a file of another package.\n"
     "Example: vantrel-sim install dusk.deb; vantrel-sim list; vantrel-sim uninstall NAME"},
    {"uninstall", 1, 1, "NAME", kDevice, 0, "uninstall NAME",
     "remove a package that install PACKAGE.deb installed",
     "Removes the files a package installed (vantrel-sim list names them), and its\n"
     "folders once empty."},
    {"list", 0, 0, nullptr, kDevice, 0, "list",
     "show the packages installed with install PACKAGE.deb",
     "Shows each package installed with vantrel-sim install PACKAGE.deb: its name, its\n"
     "version and its description."},
    {"erase", 0, 0, nullptr, kDevice, 0, "erase", "remove the user's data (/var/mobile)",
     "Removes the user's themes, settings and photos (/var/mobile) and keeps the\n"
     "installed system and package, as a device reset to its first start."},
    {"addmedia", 1, INT_MAX, "FILE...", kDevice, 0, "addmedia FILE...",
     "copy PNG or JPEG pictures into the photo library",
     "Copies pictures into the device's photo library (/var/mobile/Media/DCIM/100APPLE),\n"
     "where the app's image picker finds them. A photo never replaces another: one whose\n"
     "name is taken gets the next free one (IMG_0001.JPG gives IMG_0002.JPG, Lake.png\n"
     "gives \"Lake 2.png\")."},
    {"launch", 0, 0, nullptr, kDevice | SimCommandLine::kEvents | SimCommandLine::kWindow, 0,
     "launch [--events FILE|-] [--window]", "run the app, driven by an event script",
     "Runs the installed app as its own process. An event script (--events) taps,\n"
     "types and takes screenshots; from a file every line is checked before the first\n"
     "runs, from standard input (-) each line runs as it arrives.\n"
     "Example: vantrel-sim launch --events examples/tour.events"},
    {"springboard", 0, 0, nullptr, kDevice | SimCommandLine::kEvents | SimCommandLine::kWindow, 0,
     "springboard [--events FILE|-] [--window]", "run SpringBoard, driven by an event script",
     "Runs the device's SpringBoard with the extensions whose filter matches, driven\n"
     "by an event script whose banner command presents a notification banner.\n"
     "Example: echo 'banner \"Mail\" \"Hello\"' | vantrel-sim springboard --events - --window"},
    {"push", 1, 2, "TITLE MESSAGE | PAYLOAD.json|-",
     kDevice | SimCommandLine::kShot | SimCommandLine::kBundleId | SimCommandLine::kJson, 0,
     "push TITLE MESSAGE | PAYLOAD.json|- [--bundle-id ID] [--json] [--shot FILE]",
     "show one banner in SpringBoard; with --json print its\ndump, with --shot draw the screen "
     "to FILE (PNG)",
     "Runs SpringBoard and presents one notification banner with the current theme:\n"
     "the title and message given, or those of a payload as the device SDK's\n"
     "simulator takes it, from a file or from standard input (-):\n"
     "  {\"aps\": {\"alert\": {\"title\": \"Mail\", \"body\": \"You have new mail\"}}}\n"
     "  {\"aps\": {\"alert\": \"You have new mail\"}}   (the message alone)\n"
     "With --bundle-id (or the payload's \"Simulator Target Bundle\") the banner comes\n"
     "from that installed app and shows its icon; an empty title is the app's name.\n"
     "--json prints the view tree as one line of JSON (vantrel-sim help events tells\n"
     "its fields).\n"
     "Examples: vantrel-sim push \"Mail\" \"You have new mail\" --shot banner.png\n"
     "          echo '{\"aps\":{\"alert\":\"Hi\"}}' | vantrel-sim push - --bundle-id "
     "org.vantrel.vantrel"},
    {"screenshot", 1, 1, "FILE", kDevice | SimCommandLine::kApp | SimCommandLine::kJson, 0,
     "screenshot FILE [--app] [--json]",
     "draw what the device shows to FILE (PNG): SpringBoard's\nhome screen, or with --app the "
     "app's screen",
     "Draws the screen of the device to FILE, a PNG at scale 2 (640 x 960): SpringBoard's\n"
     "home screen, or with --app the app's first screen as it starts, without writing a\n"
     "script. --json also prints the view tree.\n"
     "Example: vantrel-sim screenshot home.png; vantrel-sim screenshot --app list.png"},
    {"help", 0, 2, "[COMMAND|events]", kDevice, 0, "help [COMMAND|events]",
     "show this text, a command's help, or the event-script\ncommands",
     "Shows the list of commands, the help of one command (also COMMAND --help), or\n"
     "the commands of event scripts (help events)."},
    // The theme tools never touch a device of the user's.
    {"theme lint", 1, INT_MAX, "DIR...", 0, 0, "theme lint DIR...",
     "check theme folders: name, Info.plist, picture,\ncontrast; one line per finding; exit 1 "
     "on an error",
     "Checks each theme folder as Vantrel and its banner read it: the folder's name,\n"
     "Info.plist and its colours, the picture, the contrast of text on the picture.\n"
     "One line per finding (FILE: error: ... or FILE: warning: ...); exit status 1\n"
     "when any finding is an error."},
    {"theme preview", 1, 1, "DIR",
     SimCommandLine::kShot | SimCommandLine::kTitle | SimCommandLine::kMessage,
     SimCommandLine::kShot, "theme preview DIR [--title T] [--message M] --shot FILE",
     "draw a banner with the theme on a temporary device",
     "Installs the package and the theme on a temporary device, makes the theme\n"
     "current, presents a banner and draws the screen to FILE; the temporary device\n"
     "is removed afterwards and no device of yours is touched."},
    {"theme package", 1, INT_MAX, "DIR...",
     SimCommandLine::kOut | SimCommandLine::kName | SimCommandLine::kVersion |
         SimCommandLine::kMaintainer | SimCommandLine::kDescription | SimCommandLine::kAuthor,
     SimCommandLine::kOut,
     "theme package DIR... --out FILE.deb [--name PACKAGE] [--version V] [--maintainer M] "
     "[--description TEXT] [--author A]",
     "build a Debian package that installs the themes\nas system themes (refused when lint "
     "finds an error)",
     "Builds a Debian package that installs each theme folder as a system theme of\n"
     "Vantrel. Refused when theme lint finds an error in any of them."},
}};

constexpr std::string_view kGroup = "theme";

// The whole name has to match, so the bare word "theme" gives nullptr, as does the empty name that
// _usageOf holds before a command is known. The pointer is into a static table and stays valid.
const CommandSpec* findCommand(std::string_view name) {
  for (const CommandSpec& command : kCommands) {
    if (command.name == name) {
      return &command;
    }
  }
  return nullptr;
}

// Takes the word as typed: "--shot=a.png" is cut at '=' and finds --shot. --help gives nullptr,
// having no row, while --version finds the option of theme package.
const OptionSpec* findOption(std::string_view arg) {
  std::string_view name = arg.substr(0, arg.find('='));
  for (const OptionSpec& option : kOptions) {
    if (option.name == name) {
      return &option;
    }
  }
  return nullptr;
}

// Goes by the word alone, so --version of the tool and of theme package look the same here.
// commandFirst tells them apart by whether a command came before.
bool isHelpOrVersion(std::string_view arg) {
  return arg == "-h" || arg == "--help" || arg == "--version";
}

// The command's help as CLI11 lays it out, under the tool's own usage line.
class HelpFormatter : public CLI::Formatter {
public:
  // Leaves out CLI11's section for positional arguments, as the synopsis in the usage line names
  // them. make_groups adds the options; make_subcommands has something to list only for the theme
  // group.
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    return make_usage(app, name) + make_description(app) + make_groups(app, mode) +
           make_subcommands(app, mode);
  }
  // The name CLI11 hands in is ignored, and the command's row gives the line. The theme group has
  // no row; the second text is for it.
  std::string make_usage(const CLI::App* app, std::string) const override {
    const CommandSpec* command = findCommand(commandName(app));
    return command != nullptr ? fmt::format("usage: vantrel-sim {}\n\n", command->synopsis)
                              : "usage: vantrel-sim theme lint|preview|package ...\n\n";
  }
  std::string make_description(const CLI::App* app) const override {
    const CommandSpec* command = findCommand(commandName(app));
    return command != nullptr ? fmt::format("{}\n", command->details)
                              : "Tools for people who make themes; they never touch a device.\n";
  }
  // Puts back the group's word that the Parser cut off: the app "lint" under "theme" gives "theme
  // lint", the app "push" under the tool gives "push".
  static std::string commandName(const CLI::App* app) {
    const CLI::App* parent = app->get_parent();
    return parent != nullptr && parent->get_name() == kGroup
               ? std::string(kGroup) + " " + app->get_name()
               : app->get_name();
  }
};

// The CLI11 form of the command table, with what a parse leaves behind.
struct Parser {
  // Ties a row of the table to its CLI11 app. CLI11 owns the apps and options, so these pointers
  // are good only as long as the Parser. A null entry in options marks an option the command does
  // not take.
  struct Command {
    const CommandSpec* definition;
    CLI::App* app;
    std::vector<std::string> arguments;
    std::array<CLI::Option*, SimCommandLine::kOptionCount> options{};
  };

  CLI::App app{"", "vantrel-sim"};
  // CLI11 keeps a reference to each command's arguments, so a Command must not move once it is
  // added: emplace_back on a deque leaves the elements where they are, while a growing vector
  // would move them.
  std::deque<Command> commands;

  Parser() {
    // A CLI11 subcommand takes over the formatter and the help flag its parent has when it is
    // made, so both are set before the first add_subcommand. The version flag is not passed on,
    // which leaves --version free for theme package.
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_help_flag("-h,--help", "show this help");
    app.set_version_flag("--version", SimCommandLine::versionText(), "show the version");
    // One command: after it, a word such as "install" is an argument ("push install now").
    app.require_subcommand(0, 1);
    CLI::App* group = app.add_subcommand(std::string(kGroup), "the theme tools");
    group->require_subcommand(1);
    for (const CommandSpec& definition : kCommands) {
      // The space keeps out a name that merely begins with the same letters. For "theme lint" the
      // cut is at 5 + 1, which leaves "lint".
      bool grouped = definition.name.starts_with(std::string(kGroup) + " ");
      std::string name(grouped ? definition.name.substr(kGroup.size() + 1) : definition.name);
      CLI::App* sub =
          (grouped ? group : &app)->add_subcommand(name, std::string(definition.summary));
      sub->allow_extras(); // reported below as the tool words it
      Command& command = commands.emplace_back(Command{&definition, sub, {}, {}});
      // A name without dashes makes a positional option, and the vector behind it takes as many
      // words as are given; parse checks the limits of the row afterwards.
      if (definition.argsName != nullptr) {
        sub->add_option(definition.argsName, command.arguments)->type_name("");
      }
      for (std::size_t i = 0; i < kOptions.size(); ++i) {
        const OptionSpec& option = kOptions[i];
        if ((definition.options & option.bit) == 0) {
          continue;
        }
        // The policy set below lets a repeated option through, so that count() can show it. By
        // default CLI11 raises ArgumentMismatch for a second value, which parse would word as
        // "needs a value".
        CLI::Option* added =
            option.typeName != nullptr
                ? sub->add_option(std::string(option.name), option.help)->type_name(option.typeName)
                : sub->add_flag(std::string(option.name), option.help);
        // Given twice is reported below, by name.
        command.options[i] = added->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
      }
    }
  }

  // nullptr also when only the theme group was reached, since the group is not in commands. parse
  // asks this after the exception for help as well: CLI11 marks an app as parsed before it throws
  // that.
  const Command* selected() const {
    for (const Command& command : commands) {
      if (command.app->parsed()) {
        return &command;
      }
    }
    return nullptr;
  }
};

// The arguments with the command's words first, so that options may also stand before them
// ("--device D push T M"); --help and --version before the command stay the tool's own.
std::vector<std::string> commandFirst(const std::vector<std::string>& args,
                                      std::vector<std::string>* words) {
  // front takes the help and version words that stand before a command, leading the options there
  // with their values. For "--device D push T M" leading is --device D, words is push, and the
  // result is push --device D T M. CLI11 knows these options only inside a command, so they have
  // to follow its name.
  std::vector<std::string> front, leading;
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      break;
    }
    if (words->empty() && isHelpOrVersion(arg)) {
      front.push_back(arg);
    } else if (arg.size() > 1 && arg[0] == '-') {
      leading.push_back(arg);
      const OptionSpec* option = findOption(arg);
      // The value has to travel with its option: left behind, the D of "--device D push" would be
      // taken for the command. "--device=D" carries its own, and a flag has none.
      if (option != nullptr && option->typeName != nullptr && arg.find('=') == std::string::npos &&
          i + 1 < args.size()) {
        leading.push_back(args[++i]);
      }
    } else {
      words->push_back(arg);
      // The first word is the command and ends the search. Only "theme" waits for a second one,
      // and options may stand between the two: "theme --out a.deb package DIR" becomes theme
      // package --out a.deb DIR.
      if (arg != kGroup || words->size() == 2) {
        ++i;
        break;
      }
    }
  }
  std::vector<std::string> ordered = front;
  ordered.insert(ordered.end(), words->begin(), words->end());
  ordered.insert(ordered.end(), leading.begin(), leading.end());
  // The rest begins after the command, or at a "--" that came before it, and keeps its order.
  ordered.insert(ordered.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return ordered;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    text += (text.empty() ? "" : " ") + word;
  }
  return text;
}

} // namespace

// VANTREL_VERSION has to be a macro for a string literal: the two literals are joined when
// compiled, so the pointer is valid for the whole run.
const char* SimCommandLine::versionText() {
  return "vantrel-sim " VANTREL_VERSION;
}

// Looks the row up by its bit, because _values goes by position in kOptions. An option that was
// not given yields an empty optional. none is static because a reference to it is returned.
const std::optional<std::string>& SimCommandLine::value(Option option) const {
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    if (kOptions[i].bit == option) {
      return _values[i];
    }
  }
  static const std::optional<std::string> none;
  return none;
}

// The checks run in order: the command's name, CLI11's own parse, words left over, each option,
// and last the number of arguments. A usage error leaves _command as it was, but _usageOf, _flags
// and _values may be set by then. They are not cleared on entry, so a new command line needs a new
// object.
bool SimCommandLine::parse(const std::vector<std::string>& args, std::string* error) {
  std::vector<std::string> words;
  std::vector<std::string> ordered = commandFirst(args, &words);
  // The search ends at "--", so "push -- --help Hi" has --help as its title. The result is also
  // true for "theme package --version 2.0", which does not matter: it is read only when there is
  // no command or just "theme".
  bool asksForHelp = std::any_of(ordered.begin(), std::find(ordered.begin(), ordered.end(), "--"),
                                 [](const std::string& arg) { return isHelpOrVersion(arg); });
  if (!words.empty()) {
    std::string name = words.front() == kGroup && words.size() == 2 ? joined(words) : words.front();
    if (name != kGroup && findCommand(name) == nullptr) {
      *error = fmt::format("unknown command {}", DisplayText::quoted(name));
      return false;
    }
    // Set before the later checks, so that usage() can show this command's line for an error they
    // find. An unknown command leaves it empty and gets the general line.
    _usageOf = name;
    if (name == kGroup && !asksForHelp) {
      *error = "theme needs a subcommand: lint, preview or package";
      return false;
    }
  } else if (!asksForHelp) {
    *error = "no command given";
    return false;
  }

  // After "--" every word is an argument; CLI11 would hand them from a command back to the
  // tool when the command's arguments are optional.
  std::vector<std::string> afterOptions;
  if (auto dashes = std::find(ordered.begin(), ordered.end(), "--"); dashes != ordered.end()) {
    afterOptions.assign(dashes + 1, ordered.end());
    ordered.erase(dashes, ordered.end());
  }
  Parser parser;
  std::reverse(ordered.begin(), ordered.end()); // CLI11 takes them last first
  try {
    // CLI11 reports help and version as exceptions too. The other types caught here derive from
    // ParseError, so its handler has to stay last or theirs would not run.
    parser.app.parse(ordered);
  } catch (const CLI::CallForHelp&) {
    // --help turns into the help command, so "push --help" and "help push" reach the caller alike.
    // For "theme lint" the topic is one string with a space, which help() treats the same as two
    // words.
    _command = "help";
    _arguments.clear();
    if (const Parser::Command* command = parser.selected()) {
      _arguments = {std::string(command->definition->name)};
    } else if (!parser.app.get_subcommands().empty()) {
      // A subcommand was parsed but no command of the table, so it can only be the group.
      _arguments = {std::string(kGroup)};
    }
    return true;
  } catch (const CLI::CallForVersion&) {
    _command = "version";
    return true;
  } catch (const CLI::ArgumentMismatch& e) {
    // CLI11's text begins with the option's name and a colon. When that name is in kOptions, the
    // tool's own wording takes its place.
    std::string_view what = e.what();
    const OptionSpec* option = findOption(what.substr(0, what.find(':')));
    *error = option != nullptr ? fmt::format("{} needs a value", option->name) : std::string(what);
    return false;
  } catch (const CLI::ParseError& e) {
    *error = e.what();
    return false;
  }

  const Parser::Command* command = parser.selected();
  if (command == nullptr) {
    *error = "no command given";
    return false;
  }
  const CommandSpec& definition = *command->definition;
  // These are the words CLI11 could not place, and the first of them decides the message: "list
  // --shot a.png" gives "--shot is not an option of list", "list a.png" the wrong number of
  // arguments. A lone "-" counts as an argument.
  for (const std::string& extra : command->app->remaining()) {
    if (extra.size() > 1 && extra[0] == '-') {
      const OptionSpec* option = findOption(extra);
      *error = option != nullptr
                   ? fmt::format("{} is not an option of {}", option->name, definition.name)
                   : fmt::format("unknown option {}", extra);
    } else {
      *error = fmt::format("wrong number of arguments: vantrel-sim {}", definition.synopsis);
    }
    return false;
  }
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    const OptionSpec& option = kOptions[i];
    CLI::Option* given = command->options[i];
    // Null means that the command does not take the option, a count of 0 that it was not given.
    if (given == nullptr || given->count() == 0) {
      if (definition.required & option.bit) {
        *error = fmt::format("{} needs {}: vantrel-sim {}", definition.name, option.name,
                             definition.synopsis);
        return false;
      }
      continue;
    }
    // Has to come before the value is read, since TakeLast would quietly give the last one.
    if (given->count() > 1) {
      *error = fmt::format("{} given twice", option.name);
      return false;
    }
    if (option.typeName == nullptr) {
      _flags |= option.bit;
      continue;
    }
    std::string text = given->as<std::string>();
    // Only --title and --message accept an empty text. It is then a value of its own, unlike the
    // option left out, which stays nullopt.
    if (text.empty() && !option.mayBeEmpty) {
      *error = fmt::format("{} needs a value", option.name);
      return false;
    }
    _values[i] = std::move(text);
  }
  // The words after "--" join behind the parser's own and count towards the limits: "push -- -h
  // Hi" has two arguments, -h and Hi. The list is a copy, as the parser's goes away with this
  // call.
  std::vector<std::string> arguments = command->arguments;
  arguments.insert(arguments.end(), afterOptions.begin(), afterOptions.end());
  int count = static_cast<int>(arguments.size());
  if (count < definition.minArgs || count > definition.maxArgs) {
    *error = fmt::format("wrong number of arguments: vantrel-sim {}", definition.synopsis);
    return false;
  }
  // Without --device the member keeps its default, "device".
  if (const auto& device = value(kDevice)) {
    _device = *device;
  }
  _command = definition.name;
  _arguments = std::move(arguments);
  return true;
}

// The general line serves an error found before a command was known, and the bare "theme", which
// has no row.
std::string SimCommandLine::usage() const {
  if (const CommandSpec* command = findCommand(_usageOf)) {
    return fmt::format("usage: vantrel-sim {}  (vantrel-sim help {})\n", command->synopsis,
                       command->name);
  }
  return "usage: vantrel-sim COMMAND [ARGS] [--device DIR]  (vantrel-sim help lists the "
         "commands)\n";
}

// The help of the whole tool is laid out by hand from kCommands; that of one command or of the
// theme group comes from CLI11 by way of HelpFormatter.
std::optional<std::string> SimCommandLine::help(const std::vector<std::string>& topic) {
  if (topic.empty()) {
    std::string text = "usage: vantrel-sim COMMAND [ARGS] [--device DIR]\n\n"
                       "A simulated device: a folder laid out like the device's file system "
                       "(default ./device).\n\ncommands:\n";
    bool themeTools = false;
    for (const CommandSpec& command : kCommands) {
      if (command.name.starts_with(kGroup) && !themeTools) {
        themeTools = true;
        text += "\ntheme tools, for people who make themes (they never touch a device):\n";
      }
      std::string summary(command.summary);
      // Each break in a summary becomes a break and 42 blanks, the column where summaries start (2
      // + 40). The step of 43 passes over the inserted text; searching again from the same place
      // would find the new '\n' for ever.
      for (std::size_t at = 0; (at = summary.find('\n', at)) != std::string::npos; at += 43) {
        summary.replace(at, 1, "\n" + std::string(42, ' '));
      }
      // At most 38 characters leave two blanks before the column: "install [PACKAGE.deb]" has 21
      // and shares its line with the summary, while the synopsis of springboard has 40 and gets a
      // line of its own.
      text += command.synopsis.size() <= 38
                  ? fmt::format("  {:<40}{}\n", command.synopsis, summary)
                  : fmt::format("  {}\n{:42}{}\n", command.synopsis, "", summary);
    }
    return text + "\nOptions may stand before or after the arguments; \"--\" ends them.\n"
                  "Each command has its own help: vantrel-sim help COMMAND, or COMMAND --help.\n"
                  "Exit status: 0 done, 1 failed (one line on standard error), 2 usage error.\n";
  }
  std::string name = joined(topic);
  // "events" is a topic but no command, so the search below would not find it.
  if (name == "events") {
    return EventScriptHelp::text();
  }
  // Built only for its layout: it parses nothing, and help() returns a string that does not depend
  // on it.
  Parser parser;
  for (const Parser::Command& command : parser.commands) {
    if (command.definition->name == name) {
      return command.app->help();
    }
  }
  // The group is not among the parser's commands and needs its own case.
  if (name == kGroup) {
    return parser.app.get_subcommand(std::string(kGroup))->help();
  }
  return std::nullopt;
}
