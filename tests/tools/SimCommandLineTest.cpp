/*
 * Runs SimCommandLine::parse over whole command lines and checks what its accessors then hold, or
 * which error it gives, along with the static help and version texts. Many tests go through the
 * helper parse(), which expects success and copies the results into a Parsed; the ones that look
 * at errors, titles or help topics use a SimCommandLine directly. Each command line gets a parser
 * of its own, so nothing carries over from one case to the next.
 */
#include "SimCommandLine.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

namespace {

// A copy of the parser's results that outlives the parser. An unset optional means that the option
// was not given.
struct Parsed {
  std::string command, device;
  std::vector<std::string> arguments;
  std::optional<std::string> events, shot;
  bool window = false;
};

// A failure is recorded with EXPECT_TRUE because ASSERT_TRUE can only be used in a function that
// returns void. The caller therefore goes on with whatever the parser holds.
Parsed parse(const std::vector<std::string>& args) {
  SimCommandLine line;
  std::string error;
  EXPECT_TRUE(line.parse(args, &error)) << error;
  // The values are matched to the members of Parsed by position, so the two orders must agree;
  // swapping two strings would still compile.
  return {line.command(), line.device(), line.arguments(),
          line.events(),  line.shot(),   line.window()};
}

TEST(SimCommandLine, OptionsMayStandAnywhere) {
  // One command in three spellings: options after the arguments, options around the command, and
  // options joined to their values with "=".
  const std::vector<std::vector<std::string>> orders = {
      {"push", "T", "M", "--device", "D", "--shot", "s.png"},
      {"--device", "D", "push", "--shot", "s.png", "T", "M"},
      {"--shot=s.png", "push", "T", "--device=D", "M"},
  };
  for (const auto& args : orders) {
    Parsed p = parse(args);
    EXPECT_EQ(p.command, "push");
    EXPECT_EQ(p.device, "D");
    EXPECT_EQ(p.arguments, (std::vector<std::string>{"T", "M"}));
    EXPECT_EQ(p.shot, "s.png");
    EXPECT_FALSE(p.events);
  }
}

TEST(SimCommandLine, DefaultsAndFlags) {
  Parsed p = parse({"launch", "--window", "--events", "-"});
  // No --device was given, so this is the default.
  EXPECT_EQ(p.device, "device");
  EXPECT_EQ(p.events, "-");
  EXPECT_TRUE(p.window);
  EXPECT_TRUE(parse({"springboard"}).arguments.empty());
}

TEST(SimCommandLine, DashesAsArguments) {
  // A lone "-" is an argument; after "--" everything is.
  Parsed p = parse({"push", "-", "--", "--window"});
  EXPECT_EQ(p.arguments, (std::vector<std::string>{"-", "--window"}));
  EXPECT_FALSE(p.window);
  // An option's value is taken as is, even when it looks like an option.
  EXPECT_EQ(parse({"launch", "--events", "--window"}).events, "--window");
}

TEST(SimCommandLine, HelpOfEachCommand) {
  // --help and -h ask for the help of the command they follow; "help" names the topic.
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
      {{"--help"}, {}},
      {{"-h"}, {}},
      {{"help"}, {}},
      {{"push", "--help"}, {"push"}},
      {{"push", "T", "-h"}, {"push"}},
      {{"help", "push"}, {"push"}},
      {{"theme", "--help"}, {"theme"}},
      {{"theme", "package", "-h"}, {"theme package"}},
      {{"help", "theme", "package"}, {"theme", "package"}},
      {{"help", "events"}, {"events"}},
  };
  for (const auto& [args, topic] : cases) {
    SimCommandLine line;
    std::string error;
    ASSERT_TRUE(line.parse(args, &error)) << error;
    EXPECT_EQ(line.command(), "help");
    EXPECT_EQ(line.arguments(), topic) << args.front();
  }
  for (const std::vector<std::string>& topic :
       std::vector<std::vector<std::string>>{{}, {"push"}, {"theme"}, {"theme", "package"}}) {
    std::optional<std::string> text = SimCommandLine::help(topic);
    // Has to stop the test when there is no page, because the next line dereferences the optional.
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with("usage: vantrel-sim")) << *text;
  }
  EXPECT_NE(SimCommandLine::help({"push"})->find("--shot FILE"), std::string::npos);
  // --events is taken by launch; the page for push must not mention it.
  EXPECT_EQ(SimCommandLine::help({"push"})->find("--events"), std::string::npos);
  EXPECT_FALSE(SimCommandLine::help({"reboot"}));
  // The event-script page lists every command a script may use.
  std::string events = SimCommandLine::help({"events"}).value_or("");
  for (const char* command :
       {"tap", "touch-down", "touch-up", "accessory", "slide", "type", "scroll", "swipe", "delete",
        "pick", "cancel", "banner", "layout", "dump", "shot"}) {
    // The bar and the backtick tie the match to the start of a table cell, so the word in running
    // text does not count. The closing backtick is left off, so the cell may go on with the
    // command's arguments.
    EXPECT_NE(events.find(fmt::format("| `{}", command)), std::string::npos) << command;
  }
}

TEST(SimCommandLine, Version) {
  SimCommandLine line;
  std::string error;
  ASSERT_TRUE(line.parse({"--version"}, &error)) << error;
  EXPECT_EQ(line.command(), "version");
  EXPECT_TRUE(std::string(SimCommandLine::versionText()).starts_with("vantrel-sim "));
}

TEST(SimCommandLine, CommandNamesAfterTheCommandAreArguments) {
  EXPECT_EQ(parse({"push", "install", "erase"}).arguments,
            (std::vector<std::string>{"install", "erase"}));
  EXPECT_EQ(parse({"addmedia", "push", "theme"}).arguments,
            (std::vector<std::string>{"push", "theme"}));
}

// Empty arguments still count towards the number a command needs, and --title and --message accept
// an empty value, unlike --shot, which UsageErrors expects to be refused when empty.
TEST(SimCommandLine, EmptyTextIsAValue) {
  EXPECT_EQ(parse({"push", "", ""}).arguments, (std::vector<std::string>{"", ""}));
  SimCommandLine line;
  std::string error;
  ASSERT_TRUE(
      line.parse({"theme", "preview", "D", "--title", "", "--message", "", "--shot", "s"}, &error))
      << error;
  // An unset optional compares unequal to "", so this shows that the empty value was kept.
  EXPECT_EQ(line.title(), "");
  EXPECT_EQ(line.message(), "");
}

TEST(SimCommandLine, UsageErrors) {
  // The expected text need only occur somewhere in the error. The "re\nboot" case wants the
  // newline shown as an escape, which keeps the message on one line.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "no command given"},
      {{"reboot"}, "unknown command \"reboot\""},
      {{"install", "a.deb", "b.deb"}, "wrong number of arguments"},
      {{"addmedia"}, "wrong number of arguments"},
      {{"push"}, "wrong number of arguments"},
      {{"erase", "--force"}, "unknown option --force"},
      {{"erase", "-f"}, "unknown option -f"},
      {{"install", "--window=yes"}, "--window is not an option of install"},
      {{"install", "--events", "x"}, "--events is not an option of install"},
      {{"addmedia", "a.png", "--window"}, "--window is not an option of addmedia"},
      {{"launch", "--events"}, "--events needs a value"},
      {{"launch", "--events="}, "--events needs a value"},
      {{"launch", "--window", "--window"}, "--window given twice"},
      {{"push", "T", "M", "--shot", ""}, "--shot needs a value"},
      {{"push", "T\nM", "a", "b"}, "wrong number of arguments"},
      {{"re\nboot"}, "unknown command \"re\\nboot\""},
      {{"push", "T", "M", "--shot", "a", "--shot", "b"}, "--shot given twice"},
  };
  for (const auto& [args, message] : cases) {
    SimCommandLine line;
    std::string error;
    EXPECT_FALSE(line.parse(args, &error)) << message;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

} // namespace
