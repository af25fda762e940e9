// A module of the host platform: a library beside the host library, loaded only when what it
// does is asked for, so that a process that never asks never maps it or what it links.
#pragma once

#include <string>

class HostModule {
public:
  // Loads fileName from the host library's own folder; nullptr with a reason when it cannot be
  // loaded. Call it once for each module: the module stays loaded (its clean-up may run at
  // exit) and its file stays open.
  static void* load(const char* fileName, std::string* error);
  // The module's entry point of that name, or nullptr.
  template <class Function> static Function* entry(void* module, const char* symbol) {
    return reinterpret_cast<Function*>(lookUp(module, symbol));
  }

private:
  static void* lookUp(void* module, const char* symbol);
};
