/*
 * Builds script lines by quoting every argument, even an empty one, which becomes "" and so keeps
 * its place, while the command itself goes in unquoted and unescaped.
 */
#include "EventScriptWriter.h"

std::string EventScriptWriter::quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
    case '\\':
      out += "\\\\";
      break;
    case '"':
      out += "\\\"";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      out += c;
    }
  }
  return out + "\"";
}

std::string EventScriptWriter::line(std::string_view command,
                                    const std::vector<std::string>& args) {
  std::string out(command);
  for (const std::string& arg : args) {
    out += ' ';
    out += quote(arg);
  }
  return out + "\n";
}
