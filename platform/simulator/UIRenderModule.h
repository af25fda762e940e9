// Drawing (cairo, pango and their fonts) lives in a module of its own beside the host library
// (libvantrel-render.so), loaded the first time a picture is asked for: SpringBoard and the app
// start without it, as on the device, where nothing draws a screen to a file.
#pragma once

#include "UIKit/UIImage.h"

#include <optional>
#include <string>

class UIView;

// The module's entry points, extern "C" there and looked up by name; false with a reason.
using VantrelRenderFunction = bool(const UIView* root, ImageBitmap* picture, std::string* error);
using VantrelRenderWritePNGFunction = bool(const UIView* root, const std::string* hostPath,
                                           std::string* error);

class UIRenderModule {
public:
  static constexpr const char* kFileName = "libvantrel-render.so";
  static constexpr const char* kRenderSymbol = "VantrelRender";
  static constexpr const char* kWritePNGSymbol = "VantrelRenderWritePNG";
  // Points to pixels: the pictures are drawn at the screen's scale.
  static constexpr int kScale = 2;

  // The tree under root at scale 2 (see ScreenRenderer::render); nullopt with a reason when the
  // module cannot be loaded.
  static std::optional<ImageBitmap> render(const UIView& root, std::string* error);
  // The tree under root as a PNG file at scale 2 (see ScreenRenderer::writePNG).
  static bool writePNG(const UIView& root, const std::string& hostPath, std::string* error);
};
