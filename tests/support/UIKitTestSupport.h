// A key window for each test, event scripts run in-process, and a target that records the
// actions it receives.
#pragma once

#include "UIKit/UIScreen.h"
#include "UIKit/UIWindow.h"
#include "simulator/UIEventScript.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

class ActionRecorder : public NSObject {
  OBJC_CLASS_INTERFACE(ActionRecorder)

public:
  void plain() { actions.push_back("plain"); }
  void withSender(id sender) {
    actions.push_back("withSender");
    senders.push_back(sender);
  }
  std::vector<std::string> actions;
  // Not parallel to `actions`: plain() adds no sender, so plain() then withSender(s) leaves two
  // actions and one sender.
  std::vector<id> senders;
};

// Status 1 with empty `out` is also what a script that fails to load gives; its error is then in
// `err`.
struct ScriptResult {
  int status;
  std::string out, err;
};

class UIKitTest : public ::testing::Test {
protected:
  // A new window becomes key before each test, so events have somewhere to go.
  void SetUp() override {
    window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
    window->makeKeyAndVisible();
  }

  static ScriptResult runScript(const std::string& script) {
    // A new UIEventScript for each call, so no script object is shared between calls.
    UIEventScript events;
    std::istringstream in(script);
    std::ostringstream out, err;
    std::string error;
    if (!events.load(in, &error)) {
      return {1, "", error + "\n"};
    }
    int status = events.run(out, err);
    return {status, out.str(), err.str()};
  }

  std::shared_ptr<UIWindow> window;
};
