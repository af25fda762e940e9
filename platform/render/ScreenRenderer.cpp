#include "ScreenRenderer.h"

bool ScreenRenderer::writePNG(const UIView& /*root*/, const std::string& /*hostPath*/,
                              std::string* error) {
  if (error != nullptr) {
    *error = "rendering is not built yet";
  }
  return false;
}
