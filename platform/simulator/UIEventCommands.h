// The event script's own commands: taps, touches, sliders, typing, scrolling, rows, the image
// picker, layout, dumps and screenshots, acting on the key window.
#pragma once

#include "simulator/UIEventScript.h"

#include <iosfwd>
#include <string>

class UIEventCommands {
public:
  struct Arity {
    int minArgs, maxArgs;
  };
  // nullptr when the name is not one of these commands.
  static const Arity* find(const std::string& name);
  // The arguments' form (numbers where numbers are wanted); the count is checked already.
  static bool checkArguments(const UIEventScript::Command& command, std::string* error);
  static bool run(const UIEventScript::Command& command, std::ostream& out, std::string* error);
  // The script is over: a finger still down is lifted off as a cancelled touch.
  static void endScript();
};
