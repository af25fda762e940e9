// Text from outside (a path, a name, a value) made safe to show on one line of a terminal:
// control characters and bytes that are not UTF-8 are written as escapes.
#pragma once

#include <string>
#include <string_view>

class DisplayText {
public:
  // \n, \r, \t and \xNN for other control characters, DEL, C1 controls and bytes that are
  // not part of valid UTF-8; everything else as it is. Every error line passes through it.
  static std::string oneLine(std::string_view text);
  // Between double quotes, escaped as oneLine and with \\ and \" as well, so that a name
  // reads back exactly.
  static std::string quoted(std::string_view text);
};
