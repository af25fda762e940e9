// For tests: when VANTREL_WINDOW_TEST_FD names an open socket, the window reads commands
// from it, one a line, and pushes them into SDL's queue as the desktop's own events would
// come, so they take the same road as a person's mouse and keys:
//   down X Y | move X Y | up X Y      the left button, at window pixels
//   key return|escape|backspace|L     a key (L: a letter)
//   text TEXT                         typed text
//   capture FILE                      what the window shows, as a PNG file
//   sync                              nothing (a reply once what came before is drawn)
//   close                             closes the window
// Each command is answered "ok" or "error: what" once it and everything before it have been
// handled and the window redrawn.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class SimulatorWindowTestHook {
public:
  static constexpr const char* kVariable = "VANTREL_WINDOW_TEST_FD";
  using Capture = std::function<bool(const std::string& hostPath, std::string* error)>;

  // nullptr when the variable is not set.
  static std::unique_ptr<SimulatorWindowTestHook> fromEnvironment(std::uint32_t windowID);
  SimulatorWindowTestHook(int fd, std::uint32_t windowID);

  // -1 once the other end has closed.
  int descriptor() const { return _fd; }
  // Reads the commands that are ready and pushes their events.
  void readCommands();
  bool isReply(const SDL_Event& event) const { return event.type == _replyType; }
  // Answers the oldest command waiting (its reply event came off the queue).
  void answer(const Capture& capture);

private:
  struct Pending {
    std::optional<std::string> capturePath;
    std::string error;
  };
  void runCommand(const std::string& line);
  void push(SDL_Event event);
  void pushReply(Pending pending);

  int _fd;
  std::uint32_t _windowID;
  std::uint32_t _replyType;
  std::string _input;
  std::deque<Pending> _pending;
};
