#include "SimCommandLine.h"

#include <gtest/gtest.h>

namespace {

struct Parsed {
  std::string command, device;
  std::vector<std::string> arguments;
  std::optional<std::string> events, shot;
  bool window = false;
};

Parsed parse(const std::vector<std::string>& args) {
  SimCommandLine line;
  std::string error;
  EXPECT_TRUE(line.parse(args, &error)) << error;
  return {line.command(), line.device(), line.arguments(),
          line.events(),  line.shot(),   line.window()};
}

TEST(SimCommandLine, OptionsMayStandAnywhere) {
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

TEST(SimCommandLine, HelpWins) {
  EXPECT_EQ(parse({"push", "--help"}).command, "help");
  EXPECT_EQ(parse({"-h"}).command, "help");
}

TEST(SimCommandLine, UsageErrors) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "no command given"},
      {{"reboot"}, "unknown command \"reboot\""},
      {{"install", "x"}, "wrong number of arguments"},
      {{"addmedia"}, "wrong number of arguments"},
      {{"push", "T"}, "wrong number of arguments"},
      {{"erase", "--force"}, "unknown option --force"},
      {{"erase", "-f"}, "unknown option -f"},
      {{"install", "--window=yes"}, "unknown option --window=yes"},
      {{"install", "--events", "x"}, "--events is not an option of install"},
      {{"addmedia", "a.png", "--window"}, "--window is not an option of addmedia"},
      {{"launch", "--events"}, "--events needs a value"},
      {{"launch", "--events="}, "--events needs a value"},
      {{"launch", "--window", "--window"}, "--window given twice"},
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
