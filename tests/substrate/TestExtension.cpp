// A tiny extension for the loader's tests: when loaded it appends its name to
// VANTREL_TEST_LOADED and registers the class SubstrateTest<name>.
#include "objc/runtime-host.h"

#include <cstdlib>
#include <string>

namespace {
__attribute__((constructor)) void loaded() {
  const char* before = std::getenv("VANTREL_TEST_LOADED");
  std::string list = before != nullptr ? before : "";
  list += TEST_EXTENSION_NAME ",";
  setenv("VANTREL_TEST_LOADED", list.c_str(), 1);
  objc_registerClass("SubstrateTest" TEST_EXTENSION_NAME, nullptr);
}
} // namespace
