/*
 * Puts together one emulated process and loads an image into it: the constructor registers the
 * host's messages and library functions, and load() reads the image, binds its imports against
 * them and runs its initialisers.
 */
#include "GuestProcess.h"

#include "AppMessages.h"
#include "CxxAbiShims.h"
#include "LibSystemShims.h"
#include "PlatformMessages.h"

#include <fmt/format.h>

namespace {
constexpr std::uint64_t kImageBase = 0x100000;
constexpr std::string_view kClassPrefix = "_OBJC_CLASS_$_";
} // namespace

GuestProcess::GuestProcess(GuestArch arch, EmulationTrace& trace)
    : cpu(arch), heap(cpu), imports(cpu), runtime(cpu, heap, imports, trace) {
  PlatformMessages::addTo(runtime);
  AppMessages::addTo(runtime, imports, heap);
  LibSystemShims::addTo(imports, cpu, heap);
  CxxAbiShims::addTo(imports, cpu, heap);
}

bool GuestProcess::load(std::span<const std::uint8_t> file, std::string* error) {
  image = MachOImage::read(file, cpu.arch(), error);
  if (!image) {
    return false;
  }
  // For _OBJC_CLASS_$_UIView the runtime is asked for UIView. A class it does not know falls
  // through to the imports like any other symbol.
  auto resolve = [&](const std::string& symbol) -> std::uint64_t {
    if (symbol.starts_with(kClassPrefix)) {
      if (std::uint64_t cls = runtime.classNamed(symbol.substr(kClassPrefix.size()))) {
        return cls;
      }
    }
    return imports.resolve(symbol);
  };
  loaded = LoadedImage::load(*image, cpu, kImageBase, resolve, error);
  if (!loaded) {
    return false;
  }
  // These run guest code that may call imports, so they come after binding. The first one to fail
  // ends the load.
  for (std::uint64_t initializer : loaded->initializers()) {
    if (!cpu.call(initializer, {}, error)) {
      *error = fmt::format("initialiser 0x{:x}: {}", initializer, *error);
      return false;
    }
  }
  return true;
}
