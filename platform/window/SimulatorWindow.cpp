/*
 * Runs an SDL window around a UISimulatorScreen: events become pointer, key and text calls on the
 * screen, and its picture is then copied into the window. openDisplay starts SDL's video system,
 * create must succeed before run because drawing needs _window, and the destructor shuts SDL down.
 * The loop in run empties SDL's queue, draws if _dirty is set, then waits for SDL or for the
 * script and test hook descriptors. The hook's commands come back through SDL's queue, so they
 * pass through handle like the desktop's events. The two exported functions at the end wrap these
 * steps.
 */
#include "SimulatorWindow.h"

#include "SimulatorWindowTestHook.h"
#include "UIKit/ImageCodec.h"
#include "simulator/UISimulatorScreen.h"
#include "simulator/UIWindowModule.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <poll.h>

namespace {

// An empty variable counts as unset: with DISPLAY empty and WAYLAND_DISPLAY set to wayland-0,
// openDisplay picks wayland.
const char* environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

} // namespace

bool SimulatorWindow::openDisplay(std::string* error) {
  const char* display = environment("DISPLAY");
  const char* wayland = environment("WAYLAND_DISPLAY");
  std::string reason;
  // SDL would otherwise fall back to an off-screen driver that nobody can see.
  if (environment(SDL_HINT_VIDEODRIVER) == nullptr) {
    // Checked only when the environment names no video driver; when it names one, SDL_Init alone
    // decides, so a driver that needs no display still works.
    if (display == nullptr && wayland == nullptr) {
      reason = "no display (DISPLAY is not set)";
    } else {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, display != nullptr ? "x11" : "wayland");
    }
  }
  if (reason.empty() && SDL_Init(SDL_INIT_VIDEO) != 0) {
    reason = std::string("cannot open the display \"") +
             (display != nullptr   ? display
              : wayland != nullptr ? wayland
                                   : "") +
             "\"";
  }
  if (reason.empty()) {
    return true;
  }
  *error = reason + "; run without --window and use --events with dump/shot instead";
  return false;
}

SimulatorWindow::SimulatorWindow(UISimulatorScreen& screen) : _screen(screen) {}

SimulatorWindow::~SimulatorWindow() {
  _hook.reset();
  if (_window != nullptr) {
    SDL_DestroyWindow(_window);
  }
  SDL_Quit();
}

bool SimulatorWindow::create(std::string* error) {
  _window =
      SDL_CreateWindow(_screen.title().c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       _screen.pixelWidth(), _screen.pixelHeight(), SDL_WINDOW_SHOWN);
  if (_window == nullptr) {
    *error = std::string("cannot make a window: ") + SDL_GetError();
    return false;
  }
  SDL_StartTextInput();
  // Made after the window because the hook's events carry the window's ID. It stays null without a
  // usable test descriptor, so each use checks it first.
  _hook = SimulatorWindowTestHook::fromEnvironment(SDL_GetWindowID(_window));
  return true;
}

// Events already queued are handled before the next draw, so ten waiting mouse moves cost one
// redraw, unless a hook reply among them needs the picture earlier.
void SimulatorWindow::run() {
  while (!_closed) {
    SDL_Event event;
    while (!_closed && SDL_PollEvent(&event) != 0) {
      handle(event);
    }
    if (_dirty && !_closed) {
      draw();
    }
    if (_closed) {
      break;
    }
    // Standard input and the test hook are read between the desktop's events.
    pollfd fds[2];
    nfds_t count = 0;
    for (int fd : {_screen.scriptDescriptor(), _hook ? _hook->descriptor() : -1}) {
      if (fd >= 0) {
        fds[count++] = {fd, POLLIN, 0};
      }
    }
    if (count == 0) {
      // With no descriptor to watch, the thread can sleep in SDL. The continue then handles
      // whatever queued up behind this event before anything is drawn.
      if (SDL_WaitEvent(&event) != 0) {
        handle(event);
      }
      continue;
    }
    // poll does not see SDL's queue, so the 10 ms limit bounds how long a click can wait here. A
    // timeout or an interrupted call just goes round the loop again.
    if (::poll(fds, count, 10) <= 0) {
      continue;
    }
    for (nfds_t i = 0; i < count; ++i) {
      // Any flag counts, not just POLLIN: a hang-up must reach the reader too, which is how the
      // hook notices the end of its input and drops its descriptor.
      if (fds[i].revents == 0) {
        continue;
      }
      if (fds[i].fd == _screen.scriptDescriptor()) {
        _screen.readScript();
        _dirty = true;
      } else if (_hook) {
        // _dirty is not set here: the commands only push events, and handle marks the picture
        // stale when those arrive.
        _hook->readCommands();
      }
    }
  }
}

void SimulatorWindow::handle(const SDL_Event& event) {
  if (_hook && _hook->isReply(event)) {
    // Everything before the reply is handled; it is answered once that shows.
    if (_dirty) {
      // The answer may capture the window, so the changes made by earlier events must be in it
      // first. The reply itself changes nothing and returns without setting _dirty.
      draw();
    }
    _hook->answer(
        [this](const std::string& path, std::string* error) { return capture(path, error); });
    return;
  }
  switch (event.type) {
  case SDL_QUIT:
    _closed = true;
    return;
  case SDL_WINDOWEVENT:
    if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
      _closed = true;
    }
    break;
  case SDL_MOUSEBUTTONDOWN:
    // Only the first left press counts until its release, so pointerDown and pointerUp reach the
    // screen in pairs and moves arrive only between them. Ignored events return early and cause no
    // redraw.
    if (event.button.button != SDL_BUTTON_LEFT || _buttonDown) {
      return;
    }
    _buttonDown = true;
    _screen.pointerDown(event.button.x, event.button.y);
    break;
  case SDL_MOUSEMOTION:
    if (!_buttonDown) {
      return;
    }
    _screen.pointerMoved(event.motion.x, event.motion.y);
    break;
  case SDL_MOUSEBUTTONUP:
    if (event.button.button != SDL_BUTTON_LEFT || !_buttonDown) {
      return;
    }
    _buttonDown = false;
    _screen.pointerUp(event.button.x, event.button.y);
    break;
  case SDL_TEXTINPUT:
    _screen.textInput(event.text.text);
    break;
  case SDL_KEYDOWN:
    handleKey(event.key);
    break;
  default:
    return;
  }
  _dirty = true;
}

void SimulatorWindow::handleKey(const SDL_KeyboardEvent& key) {
  using Key = UISimulatorScreen::Key;
  switch (key.keysym.sym) {
  case SDLK_RETURN:
  case SDLK_KP_ENTER:
    _screen.keyPressed(Key::Return);
    return;
  case SDLK_ESCAPE:
    _screen.keyPressed(Key::Escape);
    return;
  case SDLK_BACKSPACE:
    _screen.keyPressed(Key::Backspace);
    return;
  default:
    break;
  }
  bool plain = (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
  // Letter keycodes equal their lowercase ASCII codes, so the cast gives 'a' for SDLK_a even with
  // Shift held. Repeats are dropped, so a held key counts once. Typed text arrives separately, as
  // SDL_TEXTINPUT.
  if (plain && key.repeat == 0 && key.keysym.sym >= SDLK_a && key.keysym.sym <= SDLK_z) {
    _screen.letterPressed(static_cast<char>(key.keysym.sym));
  }
}

void SimulatorWindow::draw() {
  _dirty = false;
  SDL_Surface* target = SDL_GetWindowSurface(_window);
  if (target == nullptr) {
    return;
  }
  ImageBitmap picture = _screen.picture();
  // The surface borrows the picture's pixels without copying them, so picture must outlive it. A
  // row is width * 4 bytes, with no padding.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      picture.rgba.data(), static_cast<int>(picture.width), static_cast<int>(picture.height), 32,
      static_cast<int>(picture.width) * 4, SDL_PIXELFORMAT_RGBA32);
  if (source == nullptr) {
    return;
  }
  // Without this, the alpha channel would blend the new picture with the frame already in the
  // window instead of replacing it.
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(source, nullptr, target, nullptr);
  SDL_FreeSurface(source);
  SDL_UpdateWindowSurface(_window);
}

// Reads the window's surface, not the screen's picture, so the file shows what was really drawn.
bool SimulatorWindow::capture(const std::string& hostPath, std::string* error) {
  SDL_Surface* shown = SDL_GetWindowSurface(_window);
  SDL_Surface* rgba =
      shown != nullptr ? SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (rgba == nullptr) {
    *error = std::string("cannot read the window back: ") + SDL_GetError();
    return false;
  }
  ImageBitmap bitmap;
  bitmap.width = static_cast<std::uint32_t>(rgba->w);
  bitmap.height = static_cast<std::uint32_t>(rgba->h);
  bitmap.rgba.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height * 4);
  SDL_LockSurface(rgba);
  for (std::uint32_t y = 0; y < bitmap.height; ++y) {
    // Surface rows may be padded, so they are copied one by one: at 3 pixels wide with a pitch of
    // 16, row 1 starts at byte 16 here but at byte 12 in the bitmap.
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    std::copy(row, row + bitmap.width * 4, &bitmap.rgba[y * bitmap.width * 4]);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  std::optional<ByteBuffer> png = ImageCodec::encodePNG(bitmap);
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  // The flush makes a failed write show up here; left to the stream's destructor, it would go
  // unnoticed.
  if (!png || !out.write(png->data(), static_cast<std::streamsize>(png->size())).flush()) {
    *error = "cannot write " + hostPath;
    return false;
  }
  return true;
}

extern "C" __attribute__((visibility("default"))) bool
VantrelWindowOpenDisplay(std::string* error) {
  return SimulatorWindow::openDisplay(error);
}

// Returns 1 when the window cannot be made and 0 once it is closed. On both paths the local
// window's destructor shuts SDL down.
extern "C" __attribute__((visibility("default"))) int VantrelWindowRun(UISimulatorScreen* screen) {
  SimulatorWindow window(*screen);
  std::string error;
  if (!window.create(&error)) {
    std::cerr << "--window: " << error << '\n';
    return 1;
  }
  window.run();
  return 0;
}

// Checked here, so a change on either side fails to build.
static_assert(std::is_same_v<decltype(VantrelWindowOpenDisplay), VantrelWindowOpenDisplayFunction>);
static_assert(std::is_same_v<decltype(VantrelWindowRun), VantrelWindowRunFunction>);
