#include "AppEmulation.h"

#include "GuestProcess.h"

#include "Foundation/NSString.h"
#include "UIKit/UIApplication.h"

#include <fmt/format.h>
#include <stdexcept>

namespace {

constexpr const char* kAppPath = "/Applications/Vantrel.app/Vantrel";

// argv as dyld passes it to main: argv[0], then the terminating nil.
std::uint64_t arguments(GuestProcess& process) {
  unsigned p = process.cpu.pointerSize();
  std::uint64_t argv = process.heap.allocate(2 * p);
  process.cpu.writePointer(argv, process.heap.string(kAppPath));
  return argv;
}

// Runs the entry: main(argc, argv), or the start code with what the kernel puts on the
// stack (argc, argv[0], nil, no environment, no apple strings).
bool runEntry(GuestProcess& process, std::string* error) {
  std::uint64_t argv = arguments(process);
  if (process.image->entryFromKernel()) {
    const std::uint64_t words[] = {1, process.cpu.readPointer(argv), 0, 0, 0};
    return process.cpu.start(process.loaded->entry(), words, error);
  }
  const std::uint64_t mainArguments[] = {1, argv};
  return process.cpu.call(process.loaded->entry(), mainArguments, error);
}

std::string className(ObjcRuntimeModel& runtime, std::uint64_t name) {
  auto text = std::dynamic_pointer_cast<const NSString>(runtime.hostObject(name));
  return text != nullptr ? text->string() : std::string();
}

} // namespace

AppEmulation::Report AppEmulation::run(std::span<const std::uint8_t> executable, GuestArch arch,
                                       const AppSteps::Plan& plan, bool keepMessages) {
  Report report;
  report.trace.keepMessages = keepMessages;
  GuestProcess process(arch, report.trace);
  ObjcRuntimeModel& runtime = process.runtime;
  bool reachedMain = false;
  process.imports.addFunction("_UIApplicationMain", [&] {
    GuestCall call(process.cpu);
    call.int32();
    call.pointer();
    report.principal = className(runtime, call.pointer());
    report.delegate = className(runtime, call.pointer());
    reachedMain = true;
    process.cpu.finish();
  });
  auto finish = [&](Report& r) -> Report& {
    r.methods = runtime.addedMethods();
    r.deallocated = runtime.deallocated();
    return r;
  };

  bool loaded = process.load(executable, &report.error);
  report.unmodelled = process.imports.unmodelled();
  if (!loaded) {
    return finish(report);
  }
  if (process.image->kind() != MachOImage::Kind::Executable) {
    report.error = "not an executable";
    return finish(report);
  }
  if (!runEntry(process, &report.error)) {
    report.error = fmt::format("main: {}", report.error);
    return finish(report);
  }
  if (!reachedMain) {
    report.error = "main returned without calling UIApplicationMain";
    return finish(report);
  }

  std::uint64_t principal =
      runtime.classNamed(report.principal.empty() ? "UIApplication" : report.principal);
  if (principal == 0) {
    report.error = fmt::format("UIApplicationMain: no class {}", report.principal);
    return finish(report);
  }
  // The platform's run loop drains a pool around each event; launching is one.
  std::uint64_t pool = runtime.pushPool();
  try {
    std::uint64_t application = 0;
    if (!runtime.send(principal, "alloc", &report.error, {}, &application) ||
        !runtime.send(application, "init", &report.error, {}, &application)) {
      report.error = fmt::format("the application object: {}", report.error);
      return finish(report);
    }
    std::uint64_t delegate = application;
    if (!report.delegate.empty() && report.delegate != report.principal) {
      report.error = "a delegate of another class than the application's is not modelled";
      return finish(report);
    }
    if (std::dynamic_pointer_cast<const UIApplication>(runtime.hostObject(application)) ==
        nullptr) {
      report.error = fmt::format("{} is no UIApplication", report.principal);
      return finish(report);
    }
    const std::uint64_t launched[] = {application};
    if (!runtime.send(delegate, "applicationDidFinishLaunching:", &report.error, launched)) {
      report.error = fmt::format("applicationDidFinishLaunching: {}", report.error);
      return finish(report);
    }
  } catch (const std::exception& e) {
    report.error = e.what();
    return finish(report);
  }
  if (!runtime.popPool(pool, &report.error)) {
    report.error = fmt::format("the launch's autorelease pool: {}", report.error);
    return finish(report);
  }
  pool = runtime.pushPool();
  try {
    AppSteps::run(plan, &report.steps);
  } catch (const std::exception& e) {
    report.error = e.what();
    return finish(report);
  }
  if (!runtime.popPool(pool, &report.error)) {
    report.error = fmt::format("the steps' autorelease pool: {}", report.error);
  }
  return finish(report);
}
