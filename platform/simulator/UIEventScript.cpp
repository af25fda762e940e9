#include "UIEventScript.h"

#include "UIEventCommands.h"
#include "UIKit/UIWindow.h"

#include <fstream>
#include <map>

namespace {

struct Registered {
  int minArgs, maxArgs;
  UIEventScript::Handler handler;
};

std::map<std::string, Registered, std::less<>>& registered() {
  static auto* commands = new std::map<std::string, Registered, std::less<>>;
  return *commands;
}

std::string located(int line, const std::string& what) {
  return "events:" + std::to_string(line) + ": " + what;
}

bool fail(std::string* error, std::string what) {
  if (error != nullptr) {
    *error = std::move(what);
  }
  return false;
}

// Reads one double-quoted string starting after its opening quote.
bool readQuoted(const std::string& text, std::size_t* pos, std::string* word, std::string* error) {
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

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

void UIEventScript::registerCommand(std::string name, int minArgs, int maxArgs, Handler handler) {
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
  } else {
    return fail(error, "unknown command \"" + command.name + "\"");
  }
  if (count < minArgs || (maxArgs >= 0 && count > maxArgs)) {
    std::string wanted = minArgs == maxArgs ? std::to_string(minArgs)
                         : maxArgs < 0      ? "at least " + std::to_string(minArgs)
                                       : std::to_string(minArgs) + " to " + std::to_string(maxArgs);
    return fail(error, command.name + " takes " + wanted + " argument" +
                           (minArgs == 1 && maxArgs <= 1 ? "" : "s") + ", not " +
                           std::to_string(count));
  }
  return UIEventCommands::find(command.name) == nullptr ||
         UIEventCommands::checkArguments(command, error);
}

bool UIEventScript::execute(const Command& command, std::ostream& out, std::string* error) {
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

bool UIEventScript::load(std::istream& in, std::string* error) {
  _commands.clear();
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    Command command;
    std::string reason;
    if (!parseLine(text, line, &command, &reason)) {
      return fail(error, located(line, reason));
    }
    if (!command.name.empty()) {
      _commands.push_back(std::move(command));
    }
  }
  return true;
}

bool UIEventScript::loadFile(const std::string& hostPath, std::string* error) {
  std::ifstream in(hostPath);
  if (!in) {
    return fail(error, "events: cannot read \"" + hostPath + "\"");
  }
  return load(in, error);
}

int UIEventScript::run(std::ostream& out, std::ostream& err) const {
  std::string reason;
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
  std::string text;
  int status = 0;
  for (int line = 1; std::getline(in, text); ++line) {
    if (!runLine(text, line, out, err)) {
      status = 1;
      break;
    }
  }
  endStreaming(out);
  return status;
}

bool UIEventScript::runLine(const std::string& text, int line, std::ostream& out,
                            std::ostream& err) {
  Command command;
  std::string reason;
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
