/*
 * Turns lines read from a socket into SDL events and sends back one line per reply. A command
 * pushes its input events first and then exactly one reply event, with a matching entry in
 * _pending. SDL's queue keeps that order, so when the window meets a reply event, the input before
 * it has been handled, and answer takes the oldest entry. Events and entries must therefore stay
 * in step: whatever path a command takes, it has to end in one pushReply.
 */
#include "SimulatorWindowTestHook.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole text must be a number that fits an int: from_chars stops at the "a" of "12a", short of
// the end, so that fails, as does an empty text.
bool parseInt(std::string_view text, int* value) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// Splits at the first space, so "10 20" gives 10 and 20, while "10 20 30" fails because "20 30" is
// not a number.
bool parsePoint(const std::string& args, int* x, int* y) {
  std::size_t space = args.find(' ');
  return space != std::string::npos && parseInt(std::string_view(args).substr(0, space), x) &&
         parseInt(std::string_view(args).substr(space + 1), y);
}

SDL_Keycode keyNamed(const std::string& name) {
  if (name == "return") {
    return SDLK_RETURN;
  }
  if (name == "escape") {
    return SDLK_ESCAPE;
  }
  if (name == "backspace") {
    return SDLK_BACKSPACE;
  }
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
    return name[0];
  }
  return SDLK_UNKNOWN;
}

} // namespace

std::unique_ptr<SimulatorWindowTestHook>
SimulatorWindowTestHook::fromEnvironment(std::uint32_t windowID) {
  const char* value = std::getenv(kVariable);
  int fd = -1;
  struct stat info {};
  // The number comes from the environment, so it is checked to be an open socket before recv and
  // send, which work only on sockets, are used on it.
  if (value == nullptr || !parseInt(value, &fd) || fd < 0 || ::fstat(fd, &info) != 0 ||
      !S_ISSOCK(info.st_mode)) {
    return nullptr;
  }
  return std::make_unique<SimulatorWindowTestHook>(fd, windowID);
}

SimulatorWindowTestHook::SimulatorWindowTestHook(int fd, std::uint32_t windowID)
    : _fd(fd), _windowID(windowID), _replyType(SDL_RegisterEvents(1)) {}

void SimulatorWindowTestHook::readCommands() {
  char buffer[4096];
  // MSG_DONTWAIT keeps the window's thread from blocking when nothing is ready; that case returns
  // with the socket kept. End of input or another error sets _fd to -1, which takes it out of the
  // window's poll.
  ssize_t n = ::recv(_fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
    return;
  }
  if (n <= 0) {
    _fd = -1;
    return;
  }
  // A read may end in the middle of a line, and the remainder waits here: "sy" followed by "nc\n"
  // runs sync once.
  _input.append(buffer, static_cast<std::size_t>(n));
  std::size_t newline;
  while ((newline = _input.find('\n')) != std::string::npos) {
    std::string line = _input.substr(0, newline);
    _input.erase(0, newline + 1);
    runCommand(line);
  }
}

void SimulatorWindowTestHook::runCommand(const std::string& line) {
  std::size_t space = line.find(' ');
  std::string name = line.substr(0, space);
  std::string args = space == std::string::npos ? "" : line.substr(space + 1);
  SDL_Event event{};
  int x = 0, y = 0;
  if (name == "down" || name == "up") {
    if (!parsePoint(args, &x, &y)) {
      return pushReply({{}, "down and up take X Y"});
    }
    event.type = name == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = _windowID;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = name == "down" ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    push(event);
  } else if (name == "move") {
    if (!parsePoint(args, &x, &y)) {
      return pushReply({{}, "move takes X Y"});
    }
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = _windowID;
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = x;
    event.motion.y = y;
    push(event);
  } else if (name == "key") {
    SDL_Keycode key = keyNamed(args);
    if (key == SDLK_UNKNOWN) {
      return pushReply({{}, "unknown key \"" + args + "\""});
    }
    event.type = SDL_KEYDOWN;
    event.key.windowID = _windowID;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    push(event);
  } else if (name == "text") {
    // In pieces that fit the event, never splitting a character.
    for (std::size_t at = 0; at < args.size();) {
      // The last byte of the array is kept for the terminating NUL. With 31 usable bytes, 30
      // letters and a two-byte "é", the cut at 31 would land on the second byte of "é", so size
      // drops to 30 and "é" opens the next event.
      std::size_t size = std::min(args.size() - at, sizeof event.text.text - 1);
      while (at + size < args.size() &&
             (static_cast<unsigned char>(args[at + size]) & 0xC0) == 0x80) {
        --size;
      }
      // Cleared for each piece, so the text stays NUL-terminated and a short piece carries nothing
      // over from a longer one.
      event = SDL_Event{};
      event.type = SDL_TEXTINPUT;
      event.text.windowID = _windowID;
      std::memcpy(event.text.text, args.data() + at, size);
      push(event);
      at += size;
    }
  } else if (name == "close") {
    event.type = SDL_QUIT;
    push(event);
  } else if (name == "capture") {
    if (args.empty()) {
      return pushReply({{}, "capture takes a file"});
    }
    return pushReply({args, {}});
  } else if (name != "sync") {
    return pushReply({{}, "unknown command \"" + name + "\""});
  }
  pushReply({});
}

void SimulatorWindowTestHook::push(SDL_Event event) {
  event.common.timestamp = SDL_GetTicks();
  SDL_PushEvent(&event);
}

void SimulatorWindowTestHook::pushReply(Pending pending) {
  _pending.push_back(std::move(pending));
  SDL_Event event{};
  event.type = _replyType;
  push(event);
}

void SimulatorWindowTestHook::answer(const Capture& capture) {
  if (_pending.empty() || _fd < 0) {
    return;
  }
  Pending pending = std::move(_pending.front());
  _pending.pop_front();
  std::string error = pending.error;
  if (error.empty() && pending.capturePath) {
    // The result can be ignored because a failed capture also fills in error, and an empty error
    // is what makes the reply "ok".
    capture(*pending.capturePath, &error);
  }
  std::string reply = error.empty() ? "ok\n" : "error: " + error + "\n";
  ::send(_fd, reply.data(), reply.size(), MSG_NOSIGNAL);
}
