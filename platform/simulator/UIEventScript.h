// Event scripts: one command a line, `#` starts a comment, an argument is a bare word or a
// double-quoted string with \n \t \" \\ escapes. Commands act on the key window, front-most
// view first; after each one the window's tree is laid out again. Errors read
// "events:LINE: what".
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class UIEventScript {
public:
  using Handler = std::function<bool(const std::vector<std::string>& args, std::string* error)>;
  struct Command {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
  };

  // A script file holds at most this much, and no line is longer than kMaximumLineBytes:
  // beyond either the script is refused with a reason, never cut short.
  static constexpr std::size_t kMaximumFileBytes = 16u << 20;
  static constexpr std::size_t kMaximumLineBytes = 64u << 10;

  // Adds a command (SpringBoard adds "banner"); args counted between minArgs and maxArgs
  // (-1: no upper bound). A handler answers false with a reason when it could not act.
  static void registerCommand(std::string name, int minArgs, int maxArgs, Handler handler);

  // Reads and parses a whole script (quoting and escapes). False with "events:LINE: what" on
  // a malformed or overlong line, or a stream that fails. Blank and comment lines are dropped.
  bool load(std::istream& in, std::string* error);
  bool loadFile(const std::string& hostPath, std::string* error);

  // Checks every loaded command (known name, argument count and form), then runs them in
  // order, stopping at the first that could not act. Dumps go to out, flushed. 0, or 1 with
  // "events:LINE: what" written to err.
  int run(std::ostream& out, std::ostream& err) const;
  // Reads, checks and runs one line at a time as lines arrive (standard input).
  static int runStreaming(std::istream& in, std::ostream& out, std::ostream& err);
  // Lines typed at a terminal: a prompt on `err` before each, and a bad line or a command
  // that could not act is reported and the next line read, with the app as it was. Ends at
  // the end of input (Ctrl-D) with 0, or 1 when the terminal could not be read.
  static int runTyped(std::istream& in, std::ostream& out, std::ostream& err);
  static constexpr const char* kPrompt = "events> ";
  // One step of a streamed script: parses, checks and runs the line; false with
  // "events:LINE: what" written to err when it could not.
  static bool runLine(const std::string& text, int line, std::ostream& out, std::ostream& err);
  // The streamed script is over: a finger still down is lifted off as a cancelled touch.
  static void endStreaming(std::ostream& out);

  // Parses one line: false with a reason (no "events:" prefix) when it is malformed. A blank
  // or comment line gives a command with an empty name.
  static bool parseLine(const std::string& text, int line, Command* command, std::string* error);
  // False with a reason when the command is unknown or its arguments are wrong.
  static bool check(const Command& command, std::string* error);
  // Reads the next line into `text` (without its newline): false at the end of the stream,
  // or with a reason in `error` when the line is too long or the stream failed.
  static bool readLine(std::istream& in, std::string* text, std::string* error);
  static std::string lineTooLong();
  // Runs one checked command now against the key window, then lays the window out; false
  // with a reason when it could not act.
  static bool execute(const Command& command, std::ostream& out, std::string* error);

private:
  std::vector<Command> _commands;
};
