// Writes event-script lines: each argument double-quoted, with backslash escapes for the
// characters that would end the string or the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class EventScriptWriter {
public:
  // `"text"` with \\, \", \n and \t escaped.
  static std::string quote(std::string_view text);
  // A command and its quoted arguments, ending in a newline.
  static std::string line(std::string_view command, const std::vector<std::string>& args = {});
};
