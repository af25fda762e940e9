// The desktop window of --window: shows UISimulatorScreen's picture and hands it the mouse,
// the keyboard and the streamed script's input, redrawing after every event, until closed.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

class SimulatorWindowTestHook;
class UISimulatorScreen;

class SimulatorWindow {
public:
  // Opens SDL's video system: false with a reason naming the missing display.
  static bool openDisplay(std::string* error);

  explicit SimulatorWindow(UISimulatorScreen& screen);
  SimulatorWindow(const SimulatorWindow&) = delete;
  SimulatorWindow& operator=(const SimulatorWindow&) = delete;
  ~SimulatorWindow();

  bool create(std::string* error);
  // Until the window is closed (or the process asked to quit).
  void run();

private:
  void handle(const SDL_Event& event);
  void handleKey(const SDL_KeyboardEvent& key);
  void draw();
  // What the window shows now, as a PNG file.
  bool capture(const std::string& hostPath, std::string* error);

  UISimulatorScreen& _screen;
  SDL_Window* _window = nullptr;
  std::unique_ptr<SimulatorWindowTestHook> _hook;
  bool _dirty = true;
  bool _buttonDown = false;
  bool _closed = false;
};
