// The event-script reader over arbitrary text: every line either parses or is refused with a
// reason, and a parsed command written back with every word quoted parses the same.
#include "EventScriptWriter.h"
#include "FuzzCheck.h"

#include "simulator/UIEventScript.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace {

void checkLine(const std::string& text) {
  UIEventScript::Command command;
  std::string error;
  if (!UIEventScript::parseLine(text, 1, &command, &error)) {
    FUZZ_CHECK(!error.empty(), "a refused line says why");
    return;
  }
  if (command.name.empty()) {
    FUZZ_CHECK(command.args.empty(), "a blank line has no arguments");
    return;
  }
  std::string again = EventScriptWriter::quote(command.name);
  for (const std::string& argument : command.args) {
    again += ' ';
    again += EventScriptWriter::quote(argument);
  }
  UIEventScript::Command reparsed;
  FUZZ_CHECK(UIEventScript::parseLine(again, 1, &reparsed, &error),
             "a command written back with quoted words parses");
  FUZZ_CHECK(reparsed.name == command.name && reparsed.args == command.args,
             "and gives the same command");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    checkLine(line);
  }
  std::istringstream in(text);
  UIEventScript script;
  std::string error;
  if (!script.load(in, &error)) {
    FUZZ_CHECK(error.rfind("events:", 0) == 0, "a refused script names the line");
  }
  return 0;
}
