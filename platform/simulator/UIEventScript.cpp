/*
 * Turns lines of script text into commands, checks them and runs them. A loaded script is parsed
 * and checked whole before its first command acts, while streamed and typed input goes line by
 * line through runLine, so earlier lines have already taken effect when a later one proves wrong.
 * Names are looked up among the built-in commands first, then in a table shared by the whole
 * process. Parsing, checking and executing return bare reasons, and the callers that report them
 * add the line number.
 */
#include "UIEventScript.h"

#include "UIEventCommands.h"
#include "UIKit/UIWindow.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>

namespace {

struct Registered {
  int minArgs, maxArgs;
  UIEventScript::Handler handler;
};

// Created on first use and never freed, so a command can be registered during static
// initialisation and the table outlives static destructors.
std::map<std::string, Registered, std::less<>>& registered() {
  static auto* commands = new std::map<std::string, Registered, std::less<>>;
  return *commands;
}

// One line however odd the script's text: control characters are shown as escapes.
std::string located(int line, const std::string& what) {
  std::string text = "events:" + std::to_string(line) + ": ";
  for (char c : what) {
    // Plain char may be signed: without the cast a UTF-8 byte such as 0xC3 could compare below
    // 0x20 and be escaped instead of passed through.
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      text += c;
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\t') {
      text += "\\t";
    } else {
      static const char kHex[] = "0123456789abcdef";
      // Byte 0x1B becomes \x1b: the high half gives 1, the low half 11, which is b.
      text += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  return text;
}

bool fail(std::string* error, std::string what) {
  if (error != nullptr) {
    *error = std::move(what);
  }
  return false;
}

// Reads one double-quoted string starting after its opening quote.
bool readQuoted(const std::string& text, std::size_t* pos, std::string* word, std::string* error) {
  // The caller's position moves only on success, to just past the closing quote.
  std::size_t i = *pos;
  while (i < text.size()) {
    char c = text[i++];
    if (c == '"') {
      *pos = i;
      return true;
    }
    if (c != '\\') {
      word->push_back(c);
      continue;
    }
    // A backslash ending the line has nothing to escape, so the string counts as unterminated.
    if (i == text.size()) {
      break;
    }
    switch (char e = text[i++]) {
    case 'n':
      word->push_back('\n');
      break;
    case 't':
      word->push_back('\t');
      break;
    case '"':
      word->push_back('"');
      break;
    case '\\':
      word->push_back('\\');
      break;
    default:
      return fail(error, std::string("unknown escape \\") + e + " in a quoted string");
    }
  }
  return fail(error, "unterminated quoted string");
}

// Carriage return counts as space, so lines ending in CR LF parse like those ending in LF.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

void UIEventScript::registerCommand(std::string name, int minArgs, int maxArgs, Handler handler) {
  // Registering a name again replaces its entry; a built-in command of the same name still wins,
  // being looked up first.
  registered()[std::move(name)] = {minArgs, maxArgs, std::move(handler)};
}

bool UIEventScript::parseLine(const std::string& text, int line, Command* command,
                              std::string* error) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (isSpace(c)) {
      ++i;
      continue;
    }
    // A comment may also follow a word directly: tap#x yields tap. Inside quotes the # is kept,
    // because readQuoted consumes it.
    if (c == '#') {
      break;
    }
    std::string word;
    if (c == '"') {
      ++i;
      if (!readQuoted(text, &i, &word, error)) {
        return false;
      }
    } else {
      while (i < text.size() && !isSpace(text[i]) && text[i] != '#') {
        if (text[i] == '"') {
          return fail(error, "a quote inside a bare word");
        }
        word.push_back(text[i++]);
      }
    }
    // Only a quoted string can get here, as a bare word ends at a space, a # or the end: "a"b is
    // refused rather than split into two arguments.
    if (i < text.size() && !isSpace(text[i]) && text[i] != '#') {
      return fail(error, "a quoted string must be followed by a space");
    }
    words.push_back(std::move(word));
  }
  *command = Command{line, {}, {}};
  if (!words.empty() && words.front().empty()) {
    // Else the line would read as blank and its arguments would be dropped unseen.
    return fail(error, "an empty command name");
  }
  if (!words.empty()) {
    command->name = std::move(words.front());
    command->args.assign(std::make_move_iterator(words.begin() + 1),
                         std::make_move_iterator(words.end()));
  }
  return true;
}

bool UIEventScript::check(const Command& command, std::string* error) {
  int count = static_cast<int>(command.args.size());
  int minArgs = 0, maxArgs = 0;
  if (const UIEventCommands::Arity* arity = UIEventCommands::find(command.name)) {
    minArgs = arity->minArgs;
    maxArgs = arity->maxArgs;
  } else if (auto it = registered().find(command.name); it != registered().end()) {
    minArgs = it->second.minArgs;
    maxArgs = it->second.maxArgs;
  } else if (command.name == "banner") {
    // SpringBoard registers it; an app's script names it by mistake.
    return fail(error, "banner belongs to SpringBoard: vantrel-sim springboard --events, or "
                       "vantrel-sim push TITLE MESSAGE");
  } else {
    return fail(error, "unknown command \"" + command.name + "\"");
  }
  if (count < minArgs || (maxArgs >= 0 && count > maxArgs)) {
    // With bounds 1 and 2 and three arguments this reads "takes 1 to 2 arguments, not 3"; with 1
    // and -1 it reads "at least 1 argument".
    std::string wanted = minArgs == maxArgs ? std::to_string(minArgs)
                         : maxArgs < 0      ? "at least " + std::to_string(minArgs)
                                       : std::to_string(minArgs) + " to " + std::to_string(maxArgs);
    return fail(error, command.name + " takes " + wanted + " argument" +
                           (minArgs == 1 && maxArgs <= 1 ? "" : "s") + ", not " +
                           std::to_string(count));
  }
  // Must follow the count test, which checkArguments relies on. Registered commands get no check
  // of form here; their handlers judge the arguments when they run.
  return UIEventCommands::find(command.name) == nullptr ||
         UIEventCommands::checkArguments(command, error);
}

bool UIEventScript::execute(const Command& command, std::ostream& out, std::string* error) {
  // Kept until the end so that the layout also follows a command that failed.
  bool ok;
  if (UIEventCommands::find(command.name) != nullptr) {
    ok = UIEventCommands::run(command, out, error);
  } else if (auto it = registered().find(command.name); it != registered().end()) {
    // Copied: a handler may register commands.
    Handler handler = it->second.handler;
    std::string reason;
    ok = handler(command.args, &reason);
    if (!ok) {
      fail(error, reason.empty() ? command.name + " failed" : reason);
    }
  } else {
    return fail(error, "unknown command \"" + command.name + "\"");
  }
  // Each command's effects settle before the next one runs.
  if (std::shared_ptr<UIWindow> window = UIWindow::keyWindow()) {
    window->layoutIfNeeded();
  }
  return ok;
}

std::string UIEventScript::lineTooLong() {
  return "a line longer than " + std::to_string(kMaximumLineBytes >> 10) +
         " KiB, the most a line may hold";
}

bool UIEventScript::readLine(std::istream& in, std::string* text, std::string* error) {
  text->clear();
  error->clear();
  // The true keeps leading whitespace; otherwise blank lines would be swallowed here and the
  // callers' line numbers would drift.
  std::istream::sentry ready(in, true);
  if (!ready) {
    if (in.bad()) {
      *error = "the script could not be read further";
    }
    return false;
  }
  std::streambuf* buffer = in.rdbuf();
  for (;;) {
    int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      // Reading the buffer directly does not update the stream's state, so the end is recorded by
      // hand. A last line without a newline is still returned, and the next call then reports the
      // end.
      in.setstate(std::ios::eofbit);
      return !text->empty();
    }
    if (c == '\n') {
      return true;
    }
    // Tested after the newline, so a line of exactly 65536 bytes passes and one more byte fails.
    // The rest of the line stays unread.
    if (text->size() == kMaximumLineBytes) {
      in.setstate(std::ios::failbit);
      *error = lineTooLong();
      return false;
    }
    text->push_back(static_cast<char>(c));
  }
}

bool UIEventScript::load(std::istream& in, std::string* error) {
  _commands.clear();
  std::string text, reason;
  int line = 1;
  for (; readLine(in, &text, &reason); ++line) {
    Command command;
    if (!parseLine(text, line, &command, &reason)) {
      return fail(error, located(line, reason));
    }
    if (!command.name.empty()) {
      _commands.push_back(std::move(command));
    }
  }
  // An empty reason here means a plain end of input; otherwise line is the number of the line that
  // could not be read.
  return reason.empty() || fail(error, located(line, reason));
}

bool UIEventScript::loadFile(const std::string& hostPath, std::string* error) {
  std::error_code ec;
  auto status = std::filesystem::status(hostPath, ec);
  auto refuse = [&](const std::string& why) {
    return fail(error, "events: " + hostPath + ": " + why);
  };
  if (ec) {
    return refuse("cannot read the script: " + ec.message());
  }
  if (std::filesystem::is_directory(status)) {
    return refuse("is a folder, not an event script");
  }
  // Tested before opening, since a pipe or device has no size to hold against the limit and
  // opening a pipe could block.
  if (!std::filesystem::is_regular_file(status)) {
    return refuse("is not a regular file");
  }
  if (std::filesystem::file_size(hostPath, ec) > kMaximumFileBytes) {
    return refuse("is larger than " + std::to_string(kMaximumFileBytes >> 20) +
                  " MiB, the most a script may hold");
  }
  std::ifstream in(hostPath);
  if (!in) {
    return refuse(std::string("cannot read the script: ") + std::strerror(errno));
  }
  return load(in, error);
}

int UIEventScript::run(std::ostream& out, std::ostream& err) const {
  std::string reason;
  // A separate pass, so that a mistake on the last line is reported before any command has touched
  // the app.
  for (const Command& command : _commands) {
    if (!check(command, &reason)) {
      err << located(command.line, reason) << std::endl;
      return 1;
    }
  }
  if (std::shared_ptr<UIWindow> window = UIWindow::keyWindow()) {
    window->layoutIfNeeded();
  }
  for (const Command& command : _commands) {
    if (!execute(command, out, &reason)) {
      // Flushed before the error is written, so that when both streams share a terminal the dumps
      // come before the failure that followed them.
      out.flush();
      UIEventCommands::endScript();
      err << located(command.line, reason) << std::endl;
      return 1;
    }
  }
  UIEventCommands::endScript();
  out.flush();
  return 0;
}

int UIEventScript::runStreaming(std::istream& in, std::ostream& out, std::ostream& err) {
  if (std::shared_ptr<UIWindow> window = UIWindow::keyWindow()) {
    window->layoutIfNeeded();
  }
  std::string text, reason;
  int line = 1;
  int status = 0;
  for (; readLine(in, &text, &reason); ++line) {
    if (!runLine(text, line, out, err)) {
      status = 1;
      break;
    }
  }
  // A line that failed in runLine has already been reported there; this covers a stream that
  // failed or an overlong line.
  if (status == 0 && !reason.empty()) {
    out.flush();
    err << located(line, reason) << std::endl;
    status = 1;
  }
  endStreaming(out);
  return status;
}

int UIEventScript::runTyped(std::istream& in, std::ostream& out, std::ostream& err) {
  if (std::shared_ptr<UIWindow> window = UIWindow::keyWindow()) {
    window->layoutIfNeeded();
  }
  std::string text, reason;
  int status = 0;
  for (int line = 1;; ++line) {
    err << kPrompt << std::flush;
    if (readLine(in, &text, &reason)) {
      runLine(text, line, out, err); // reports its own failure; the next line is read
      continue;
    }
    if (reason.empty()) {
      break;
    }
    err << located(line, reason) << std::endl;
    // A broken stream cannot be resumed, unlike an overlong line.
    if (in.bad()) {
      status = 1;
      break;
    }
    // The state must be cleared first, or ignore would read nothing and each later read would
    // fail. Skipping to the newline keeps the tail from running as a command of its own.
    in.clear(); // an overlong line: the rest of it is dropped
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  err << '\n'; // the shell's prompt starts on a line of its own
  endStreaming(out);
  return status;
}

bool UIEventScript::runLine(const std::string& text, int line, std::ostream& out,
                            std::ostream& err) {
  Command command;
  std::string reason;
  // The short circuit keeps the order parse, check, execute, and lets a blank or comment line
  // succeed without being looked up.
  if (!parseLine(text, line, &command, &reason) ||
      (!command.name.empty() && (!check(command, &reason) || !execute(command, out, &reason)))) {
    out.flush();
    err << located(line, reason) << std::endl;
    return false;
  }
  return true;
}

void UIEventScript::endStreaming(std::ostream& out) {
  UIEventCommands::endScript();
  out.flush();
}
