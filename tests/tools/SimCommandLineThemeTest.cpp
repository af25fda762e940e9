// The theme group of the command line: two words, its own options, and no device.
#include "SimCommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(SimCommandLineTheme, SubcommandsAndTheirOptions) {
  SimCommandLine line;
  std::string error;
  // --out stands before the group name, so an option in front must not keep the two words from
  // being joined into "theme package". Here --version takes a value, whereas on its own it is a
  // command that prints the version.
  ASSERT_TRUE(line.parse({"--out=p.deb", "theme", "package", "A", "B", "--name", "org.x.y",
                          "--version", "2.0", "--maintainer", "Ann <a@b.c>"},
                         &error))
      << error;
  EXPECT_EQ(line.command(), "theme package");
  EXPECT_EQ(line.arguments(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(line.out(), "p.deb");
  EXPECT_EQ(line.packageName(), "org.x.y");
  EXPECT_EQ(line.version(), "2.0");
  EXPECT_EQ(line.maintainer(), "Ann <a@b.c>");

  SimCommandLine preview;
  ASSERT_TRUE(preview.parse({"theme", "preview", "D", "--shot", "s.png", "--title", "T"}, &error));
  EXPECT_EQ(preview.command(), "theme preview");
  EXPECT_EQ(preview.title(), "T");
  // Not given, so there is no value at all, which differs from a message given as empty text.
  EXPECT_FALSE(preview.message());

  SimCommandLine lint;
  // After "--" a name with leading dashes is taken as a folder and not refused as an unknown
  // option.
  ASSERT_TRUE(lint.parse({"theme", "lint", "--", "--odd-folder"}, &error));
  EXPECT_EQ(lint.arguments(), (std::vector<std::string>{"--odd-folder"}));
}

TEST(SimCommandLineTheme, UsageErrors) {
  // Covers a missing or unknown subcommand, a wrong number of arguments, a required option left
  // out, an option of another command, a missing value and a repeated option. The refusals run
  // both ways: theme lint takes no --device, and push takes no --title.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"theme"}, "theme needs a subcommand"},
      {{"theme", "frobnicate"}, "unknown command \"theme frobnicate\""},
      {{"theme", "lint"}, "wrong number of arguments: vantrel-sim theme lint DIR..."},
      {{"theme", "preview", "A", "B", "--shot", "s"}, "wrong number of arguments"},
      {{"theme", "preview", "A"}, "theme preview needs --shot"},
      {{"theme", "package", "A"}, "theme package needs --out"},
      {{"theme", "lint", "A", "--device", "d"}, "--device is not an option of theme lint"},
      {{"theme", "lint", "A", "--shot", "s"}, "--shot is not an option of theme lint"},
      {{"theme", "preview", "A", "--shot", "s", "--out", "o"}, "--out is not an option"},
      {{"push", "T", "M", "--title", "x"}, "--title is not an option of push"},
      {{"theme", "package", "A", "--out", "o", "--version"}, "--version needs a value"},
      {{"theme", "package", "A", "--out", "o", "--name", "a", "--name", "b"}, "--name given twice"},
  };
  for (const auto& [args, message] : cases) {
    SimCommandLine line;
    std::string error;
    EXPECT_FALSE(line.parse(args, &error)) << message;
    // A part of the error is enough, so the usage line that follows "wrong number of arguments" is
    // spelt out only in the theme lint case.
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

} // namespace
