/*
 * Loads the library into a guest process and sends layoutSubviews to two host banners in turn. The
 * first gives the reported trace and view dump; the second serves to show which reference counts
 * keep changing. A failed step ends up in the report's error instead of being thrown here.
 */
#include "BannerEmulation.h"

#include "GuestProcess.h"

#include <fmt/format.h>

#include "SpringBoard/SBBulletinBannerView.h"
#include "simulator/UIViewDump.h"

BannerEmulation::Report BannerEmulation::run(std::span<const std::uint8_t> dylib, GuestArch arch,
                                             const std::string& title, const std::string& message,
                                             bool keepMessages) {
  Report report;
  report.trace.keepMessages = keepMessages;
  GuestProcess process(arch, report.trace);
  bool loaded = process.load(dylib, &report.error);
  // Read before the load result is checked, so a failed load still reports its unmodelled imports.
  report.unmodelled = process.imports.unmodelled();
  if (!loaded) {
    return report;
  }
  if (process.image->kind() != MachOImage::Kind::Dylib) {
    report.error = "not a dylib (an app runs as: app EXECUTABLE)";
    return report;
  }
  ObjcRuntimeModel& runtime = process.runtime;

  auto banner = std::make_shared<SBBulletinBannerView>(title, message);
  std::uint64_t guestBanner = runtime.guestObject(banner);
  if (!runtime.send(guestBanner, "layoutSubviews", &report.error)) {
    report.error = fmt::format("layoutSubviews: {}", report.error);
  }
  // Dumped even when the layout failed, to show how far it got.
  report.banner = UIViewDump::dump(*banner);
  if (!report.error.empty()) {
    return report;
  }

  // The process goes on recording into report.trace, so the first layout's trace is copied here
  // and put back at the end.
  EmulationTrace first = report.trace;
  auto before = runtime.references();
  auto second = std::make_shared<SBBulletinBannerView>(title, message);
  if (!runtime.send(runtime.guestObject(second), "layoutSubviews", &report.error)) {
    report.error = fmt::format("second layoutSubviews: {}", report.error);
  }
  report.references = runtime.referencesChangedSince(before);
  report.trace = first;
  return report;
}
