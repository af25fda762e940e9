// What the desktop window of --window shows and how its input reaches the key window: the
// screen at scale 2 with a strip of the host's controls below it; the mouse is the finger,
// the keyboard types into the front-most alert; a script on standard input runs alongside.
// The window itself (SDL) lives in a module of its own, loaded only for --window.
#pragma once

#include "UIKit/UIImage.h"
#include "UITouchGesture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIView;

class UISimulatorScreen {
public:
  static constexpr CGFloat kStripHeight = 24; // points, only when there are controls
  enum class Key { Return, Escape, Backspace };

  // A button in the strip with a key of its own (a lower-case letter) that runs the action.
  static void addControl(std::string title, char key, std::function<void()> action);

  // scriptFd: where a streamed event script arrives (standard input), -1 for none; status:
  // that of the script run before the window opened.
  UISimulatorScreen(std::string title, int scriptFd, int status);
  ~UISimulatorScreen();

  const std::string& title() const { return _title; }
  int pixelWidth() const;
  int pixelHeight() const;
  // The key window laid out and drawn, the strip below it: pixelWidth x pixelHeight.
  ImageBitmap picture() const;

  // Window pixels.
  void pointerDown(int x, int y);
  void pointerMoved(int x, int y);
  void pointerUp(int x, int y);
  void textInput(const std::string& utf8);
  void keyPressed(Key key);
  // A letter key: the control that has it, unless an alert's text field takes the typing.
  void letterPressed(char letter);

  // The script's descriptor while the streamed script lasts, else -1.
  int scriptDescriptor() const { return _scriptFd; }
  // Reads what the script's descriptor has ready and runs every whole line.
  void readScript();
  // 1 once a script command could not act (nothing after it ran), else 0.
  int status() const { return _status; }

private:
  void runScriptLine(const std::string& text);
  void endScript();

  std::string _title;
  std::shared_ptr<UIView> _strip; // nullptr without controls
  UITouchGesture _finger;
  bool _fingerOnStrip = false;
  int _scriptFd = -1;
  int _scriptLine = 0;
  std::string _scriptPending;
  int _status = 0;
};
