// The app launched in this process over the test device root, as UIApplicationMain launches
// it: its window is the key window, and event-script lines drive it.
#pragma once

#include "RootViewController.h"
#include "UIKit/UIKit.h"
#include "VantrelApplication.h"

#include <memory>
#include <string>
#include <vector>

class AppSession {
public:
  AppSession();
  ~AppSession();

  // Runs event-script lines; "" when every one acted, else the error.
  std::string run(const std::string& script);

  RootViewController* controller() const;
  UITableView* table() const;
  // The names of a section's rows, as the table lists them.
  std::vector<std::string> rows(int section) const;
  // "section/name" of every visible row that carries the check mark.
  std::vector<std::string> checkedRows() const;
  // Whether the table would offer the row of that name a delete control.
  bool canDelete(int section, const std::string& name) const;
  // The title and message of each alert on screen, back to front ("title: message").
  std::vector<std::string> alerts() const;
  // Answers the front-most alert with its button of that title; false when there is none.
  bool answerAlert(const std::string& button);

private:
  std::shared_ptr<VantrelApplication> _application;
};
