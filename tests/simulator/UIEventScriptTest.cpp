/*
 * Tests the event script language from single lines up to whole scripts acting on a window. The
 * parser tests need no user interface, while the fixture puts one "Go" button in a window and
 * records its touch-down actions, so the number of recorded actions tells how far a script got.
 * Two ways of running are contrasted: runScript checks every line before the first command runs,
 * whereas runStreaming runs lines as they come, so those before a bad one have already acted.
 * Errors carry an "events:LINE: " prefix in both.
 */
#include "support/UIKitTestSupport.h"

#include "UIKit/UIButton.h"
#include "UIKit/UILabel.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace {

TEST(UIEventScriptParser, WordsStringsEscapesAndComments) {
  struct Case {
    std::string line;
    std::string name;
    std::vector<std::string> args;
  } cases[] = {
      {"tap Save", "tap", {"Save"}},
      {"  tap   \"New Theme\"  ", "tap", {"New Theme"}},
      {"type \"a\\nb\\tc\\\"d\\\\e\"", "type", {"a\nb\tc\"d\\e"}},
      {"tap \"#1\" # a comment", "tap", {"#1"}},
      {"tap \"\"", "tap", {""}},
      {"# only a comment", "", {}},
      {"", "", {}},
      {"banner \"T\" \"M\"\r", "banner", {"T", "M"}},
      {"slide 2 0.5", "slide", {"2", "0.5"}},
  };
  // Blank and comment-only lines are successes with an empty command name, not errors. A # starts
  // a comment only outside quotes, an empty quoted string still counts as an argument, and a
  // trailing carriage return is dropped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    UIEventScript::Command command;
    std::string error;
    // The line number is passed in and must come back unchanged in the command, since later errors
    // are reported with it.
    ASSERT_TRUE(UIEventScript::parseLine(c.line, 3, &command, &error)) << error;
    EXPECT_EQ(command.name, c.name);
    EXPECT_EQ(command.args, c.args);
    EXPECT_EQ(command.line, 3);
  }
}

TEST(UIEventScriptParser, MalformedLines) {
  struct Case {
    std::string line, error;
  } cases[] = {
      {"tap \"Save", "unterminated quoted string"},
      {"tap \"a\\qb\"", "unknown escape \\q in a quoted string"},
      {"tap \"a\"b", "a quoted string must be followed by a space"},
      {"tap ab\"c\"", "a quote inside a bare word"},
      {"tap \"ends with backslash\\", "unterminated quoted string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    UIEventScript::Command command;
    std::string error;
    // The parser's message has no "events:" prefix; that is added when a whole script is loaded or
    // run.
    EXPECT_FALSE(UIEventScript::parseLine(c.line, 1, &command, &error));
    EXPECT_EQ(error, c.error);
  }
}

// A line too long to hold, or a stream that fails, is an error, never a quiet end of the
// script that drops what follows.
TEST(UIEventScriptReader, OverlongLinesAndFailedStreamsAreErrors) {
  // This is exactly the longest line allowed. Below, "# " plus all but two of its bytes is again
  // that length and loads, while "#" plus all of it is one byte over and fails. The last row has
  // no newline at all, so the limit must hold without an end of line being found.
  const std::string longest(UIEventScript::kMaximumLineBytes, 'x');
  struct Case {
    std::string text;
    bool loads;
    std::string error;
  } cases[] = {
      {"dump\n# " + longest.substr(2) + "\ndump\n", true, ""},
      {"dump\n#" + longest + "\ndump\n", false, "events:2: a line longer than 64 KiB"},
      {"dump\n" + std::string(3 * UIEventScript::kMaximumLineBytes, '\0'), false,
       "events:2: a line longer than 64 KiB"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    UIEventScript script;
    std::string error;
    EXPECT_EQ(script.load(in, &error), c.loads) << error;
    EXPECT_TRUE(error.starts_with(c.error)) << error;
  }
  std::istringstream failed("dump\n");
  failed.setstate(std::ios::badbit);
  UIEventScript script;
  std::string error;
  EXPECT_FALSE(script.load(failed, &error));
  EXPECT_EQ(error, "events:1: the script could not be read further");
}

TEST(UIEventScriptReader, FilesThatAreNoScript) {
  UIEventScript script;
  std::string error;
  // The source directory serves as a path that surely exists but is a folder. It needs its own
  // message, distinct from that of a missing file below.
  EXPECT_FALSE(script.loadFile(VANTREL_SOURCE_DIR, &error));
  EXPECT_NE(error.find("is a folder, not an event script"), std::string::npos) << error;
  EXPECT_FALSE(script.loadFile("/nonexistent/x.events", &error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

class UIEventScriptTest : public UIKitTest {
protected:
  void SetUp() override {
    // The base class must be set up first, because the button is added to the window at the end.
    UIKitTest::SetUp();
    auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    button->setFrame(CGRectMake(10, 10, 100, 40));
    button->setTitleForState("Go", UIControlStateNormal);
    // The action is bound to touch-down, so it is recorded as soon as a finger lands, whether or
    // not the finger is lifted later.
    button->addTargetActionForControlEvents(&recorder, sel_registerName("plain"),
                                            UIControlEventTouchDown);
    window->addSubview(button);
  }
  ActionRecorder recorder;
};

// Every line is checked before the first command runs: nothing is tapped.
TEST_F(UIEventScriptTest, BadCommandsStopTheScriptBeforeAnythingRuns) {
  struct Case {
    std::string script, error;
  } cases[] = {
      {"tap Go\nfly away\n", "events:2: unknown command \"fly\""},
      {"tap Go\n\n# fine\ntap\n", "events:4: tap takes 1 to 2 arguments, not 0"},
      {"tap Go\ntap 1 2 3\n", "events:2: tap takes 1 to 2 arguments, not 3"},
      {"tap Go\ntap 10 y\n", "events:2: tap: Y must be a number, not \"y\""},
      {"tap Go\nscroll far\n", "events:2: scroll: DY must be a number, not \"far\""},
      {"tap Go\nslide 0 1\n", "events:2: slide: N must be a whole number from 1, not \"0\""},
      {"tap Go\nslide 1.5 1\n", "events:2: slide: N must be a whole number from 1, not \"1.5\""},
      {"tap Go\nslide 1 nan\n", "events:2: slide: VALUE must be a number, not \"nan\""},
      {"tap Go\ndump now\n", "events:2: dump takes 0 arguments, not 1"},
      {"tap Go\nshot\n", "events:2: shot takes 1 argument, not 0"},
      {"tap Go\ntap \"Go\n", "events:2: unterminated quoted string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptResult result = runScript(c.script);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.error + "\n");
    EXPECT_TRUE(recorder.actions.empty());
  }
}

// A command that finds nothing stops the script there, with its line and the reason.
TEST_F(UIEventScriptTest, CommandsThatFindNothing) {
  struct Case {
    std::string command, error;
  } cases[] = {
      {"tap Sav", "no visible view shows \"Sav\""},
      {"touch-up", "no finger is down (touch-down first)"},
      {"accessory Row", "no visible row shows \"Row\""},
      {"slide 1 0.5", "there is no visible slider 1 (0 on screen)"},
      {"type x", "no alert with a text field is showing"},
      {"scroll 10", "no table view is on screen"},
      {"swipe Row", "no visible row shows \"Row\""},
      {"delete Row", "no visible row shows \"Row\""},
      {"pick IMG.PNG", "no image picker is showing"},
      {"cancel", "no image picker is showing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The recorder is shared by all rows, so it is emptied to make the count below belong to this
    // row alone.
    recorder.actions.clear();
    ScriptResult result = runScript("# first\ntap Go\n" + c.command + "\ntap Go\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "events:3: " + c.error + "\n");
    EXPECT_EQ(recorder.actions.size(), 1u); // the tap before ran, the one after did not
  }
}

TEST_F(UIEventScriptTest, HiddenViewsAreNotFound) {
  // The first subview is the button from SetUp. It keeps its title and its place in the window, so
  // being hidden is the only reason it is not found.
  window->subviews().front()->setHidden(true);
  EXPECT_EQ(runScript("tap Go\n").err, "events:1: no visible view shows \"Go\"\n");
}

TEST_F(UIEventScriptTest, TouchDownTwiceIsAnError) {
  ScriptResult result = runScript("touch-down Go\ntouch-down Go\n");
  EXPECT_EQ(result.err, "events:2: a finger is already down (touch-up first)\n");
  // The script's end lifted the finger.
  EXPECT_EQ(runScript("touch-up\n").err, "events:1: no finger is down (touch-down first)\n");
}

TEST_F(UIEventScriptTest, RegisteredCommandsAndTheirFailures) {
  std::vector<std::string> seen;
  // The two numbers are the least and the greatest count of arguments, with -1 for no upper limit:
  // three arguments pass and none is refused with "at least 1".
  UIEventScript::registerCommand("echo", 1, -1,
                                 [&](const std::vector<std::string>& args, std::string* error) {
                                   seen.insert(seen.end(), args.begin(), args.end());
                                   // A handler fails by returning false and filling in the error;
                                   // the runner puts the line number before that text.
                                   if (args[0] == "fail") {
                                     *error = "echo refused";
                                     return false;
                                   }
                                   return true;
                                 });
  EXPECT_EQ(runScript("echo a b c\n").status, 0);
  // This must be compared before "echo fail" runs, since the handler stores its arguments before
  // it decides to fail.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(runScript("echo\n").err, "events:1: echo takes at least 1 argument, not 0\n");
  EXPECT_EQ(runScript("echo fail\n").err, "events:1: echo refused\n");
}

TEST_F(UIEventScriptTest, StreamingRunsLinesAsTheyArriveAndFlushesDumps) {
  std::istringstream in("dump\ntap Go\nbogus\ntap Go\n");
  std::ostringstream out, err;
  EXPECT_EQ(UIEventScript::runStreaming(in, out, err), 1);
  EXPECT_EQ(err.str(), "events:3: unknown command \"bogus\"\n");
  EXPECT_EQ(recorder.actions.size(), 1u); // lines before the bad one ran
  // Parsing accepts a single JSON document, so it would throw if a second dump had been written.
  auto dump = nlohmann::json::parse(out.str());
  EXPECT_EQ(dump["class"], "UIWindow");
}

TEST_F(UIEventScriptTest, ShotReportsWhyItFailed) {
  ScriptResult result = runScript("shot /nonexistent-folder/x.png\n");
  EXPECT_EQ(result.status, 1);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // reason that follows the prefix is left open.
  EXPECT_EQ(result.err.rfind("events:1: shot \"/nonexistent-folder/x.png\": ", 0), 0u)
      << result.err;
}

} // namespace
