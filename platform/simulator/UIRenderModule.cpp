/*
 * Forwards drawing requests to functions found in a separately loaded module. Both methods go
 * through entries(), which loads the module on first use, and they hand back its stored error when
 * the functions are not there.
 */
#include "UIRenderModule.h"

#include "HostModule.h"

namespace {

struct Entries {
  VantrelRenderFunction* render = nullptr;
  VantrelRenderWritePNGFunction* writePNG = nullptr;
  std::string error;
};

const Entries& entries() {
  // Runs once per process, and a failure is remembered as well: later calls get the same reason
  // without another attempt to load.
  static const Entries loaded = [] {
    Entries found;
    void* module = HostModule::load(UIRenderModule::kFileName, &found.error);
    if (module == nullptr) {
      found.error = "drawing is not available: " + found.error;
      return found;
    }
    found.render = HostModule::entry<VantrelRenderFunction>(module, UIRenderModule::kRenderSymbol);
    found.writePNG =
        HostModule::entry<VantrelRenderWritePNGFunction>(module, UIRenderModule::kWritePNGSymbol);
    // Both functions or neither, so each method need test only the pointer it uses.
    if (found.render == nullptr || found.writePNG == nullptr) {
      found.error = std::string(UIRenderModule::kFileName) + " is not the drawing module";
      found.render = nullptr;
      found.writePNG = nullptr;
    }
    return found;
  }();
  return loaded;
}

} // namespace

std::optional<ImageBitmap> UIRenderModule::render(const UIView& root, std::string* error) {
  const Entries& module = entries();
  ImageBitmap picture;
  if (module.render == nullptr) {
    *error = module.error;
    return std::nullopt;
  }
  if (!module.render(&root, &picture, error)) {
    return std::nullopt;
  }
  return picture;
}

bool UIRenderModule::writePNG(const UIView& root, const std::string& hostPath, std::string* error) {
  const Entries& module = entries();
  if (module.writePNG == nullptr) {
    *error = module.error;
    return false;
  }
  return module.writePNG(&root, &hostPath, error);
}
