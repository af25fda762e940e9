// One thing that theme lint reports about a file of a theme folder.
#pragma once

#include "DisplayText.h"

#include <string>
#include <vector>

struct ThemeFinding {
  enum class Severity { Warning, Error };

  std::string file; // "DIR/Info.plist", or "DIR" for the folder itself
  Severity severity;
  std::string message;

  // "DIR/Info.plist: error: ...", always one line: control characters in a name are escaped.
  std::string line() const {
    return DisplayText::oneLine(file) +
           (severity == Severity::Error ? ": error: " : ": warning: ") +
           DisplayText::oneLine(message);
  }
  static bool anyError(const std::vector<ThemeFinding>& findings) {
    for (const ThemeFinding& finding : findings) {
      if (finding.severity == Severity::Error) {
        return true;
      }
    }
    return false;
  }
};
