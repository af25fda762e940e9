/*
 * Runs a library slice on an emulated CPU against modelled imports and classes, then lays out two
 * banners. The image is read first, the models are set up next, and loading binds the symbols to
 * them; initialisers run before any layout. The first banner supplies the dump and trace, the
 * second only the reference-count changes. A failed step leaves its reason in the report's error.
 */
#include "BannerEmulation.h"

#include "GuestCpu.h"
#include "GuestHeap.h"
#include "HostImports.h"
#include "LibSystemShims.h"
#include "LoadedImage.h"
#include "ObjcRuntimeModel.h"
#include "PlatformMessages.h"

#include "SpringBoard/SBBulletinBannerView.h"
#include "simulator/UIViewDump.h"

#include <fmt/format.h>

namespace {
constexpr std::uint64_t kImageBase = 0x100000;
constexpr std::string_view kClassPrefix = "_OBJC_CLASS_$_";
} // namespace

BannerEmulation::Report BannerEmulation::run(std::span<const std::uint8_t> dylib, GuestArch arch,
                                             const std::string& title, const std::string& message,
                                             bool keepMessages) {
  Report report;
  report.trace.keepMessages = keepMessages;
  auto image = MachOImage::read(dylib, arch, &report.error);
  if (!image) {
    return report;
  }
  GuestCpu cpu(arch);
  GuestHeap heap(cpu);
  HostImports imports(cpu);
  ObjcRuntimeModel runtime(cpu, heap, imports, report.trace);
  PlatformMessages::addTo(runtime);
  LibSystemShims::addTo(imports, cpu, heap);

  auto resolve = [&](const std::string& symbol) -> std::uint64_t {
    // Class symbols go to the runtime model under their bare name: "_OBJC_CLASS_$_UIView" is
    // looked up as "UIView". A class it does not know falls through to the imports.
    if (symbol.starts_with(kClassPrefix)) {
      if (std::uint64_t cls = runtime.classNamed(symbol.substr(kClassPrefix.size()))) {
        return cls;
      }
    }
    return imports.resolve(symbol);
  };
  auto loaded = LoadedImage::load(*image, cpu, kImageBase, resolve, &report.error);
  // Taken before the load result is tested, so a failed load still reports these imports.
  report.unmodelled = imports.unmodelled();
  if (!loaded) {
    return report;
  }

  for (std::uint64_t initializer : loaded->initializers()) {
    if (!cpu.call(initializer, {}, &report.error)) {
      report.error = fmt::format("initialiser 0x{:x}: {}", initializer, report.error);
      return report;
    }
  }

  auto banner = std::make_shared<SBBulletinBannerView>(title, message);
  std::uint64_t guestBanner = runtime.guestObject(banner);
  if (!runtime.send(guestBanner, "layoutSubviews", &report.error)) {
    report.error = fmt::format("layoutSubviews: {}", report.error);
  }
  // Dumped even after a failed layout, to show how far the banner got.
  report.banner = UIViewDump::dump(*banner);
  if (!report.error.empty()) {
    return report;
  }

  // The runtime was given report.trace, so the first layout's trace is set aside here and put back
  // after the second.
  EmulationTrace first = report.trace;
  // Counted after the first layout, so objects made once and kept do not show up as changes.
  auto before = runtime.references();
  auto second = std::make_shared<SBBulletinBannerView>(title, message);
  if (!runtime.send(runtime.guestObject(second), "layoutSubviews", &report.error)) {
    report.error = fmt::format("second layoutSubviews: {}", report.error);
  }
  report.references = runtime.referencesChangedSince(before);
  report.trace = first;
  return report;
}
