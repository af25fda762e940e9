// A screenshot as `shot` takes it, in a process that has drawn before (the drawing module
// loaded, its fonts open): the app's theme list, and SpringBoard's home screen with a banner.
// The floor is writing a file of the same size, which every shot must do.
#include "BannerPass.h"
#include "BenchDevice.h"
#include "PairedRun.h"
#include "RootViewController.h"
#include "SpringBoard/SBBannerController.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIWindow.h"
#include "render/ScreenRenderer.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string& shotPath() {
  static const std::string path =
      (fs::temp_directory_path() / ("vantrel-shot-" + std::to_string(::getpid()) + ".png"))
          .string();
  return path;
}

void writeSameSize(std::size_t size) {
  static const std::string bytes(8u << 20, 'x');
  const std::string temporary = shotPath() + ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), std::min(size, bytes.size())) < 0 || ::close(fd) != 0 ||
      ::rename(temporary.c_str(), shotPath().c_str()) != 0) {
    throw std::runtime_error("cannot write " + temporary);
  }
}

void shotBesideItsWrite(benchmark::State& state, const UIView& screen) {
  std::string error;
  auto shoot = [&] {
    if (!ScreenRenderer::writePNG(screen, shotPath(), &error)) {
      throw std::runtime_error(error);
    }
  };
  try {
    shoot(); // the fonts are opened by the first drawing of a process
    std::size_t size = fs::file_size(shotPath());
    runPaired(state, {nullptr, shoot}, {nullptr, [&] { writeSameSize(size); }}, PairedClock::Wall);
    state.counters["bytes"] = static_cast<double>(size);
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
  }
  fs::remove(shotPath());
}

struct ListController : RootViewController {};

void BM_AppScreenshot(benchmark::State& state) {
  bench_device::useUserThemes(10);
  auto window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
  auto controller = std::make_shared<ListController>();
  window->addSubview(controller->view());
  window->layoutIfNeeded();
  shotBesideItsWrite(state, *window);
}
BENCHMARK(BM_AppScreenshot)->MinTime(2)->Unit(benchmark::kMillisecond);

void BM_SpringBoardScreenshot(benchmark::State& state) {
  banner_pass::makeBanner(); // loads the extension
  banner_pass::useTheme(banner_pass::Theme::AquaShine);
  auto window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
  SBBannerController banners(window.get());
  banners.presentBanner("Mail", "You have new mail");
  shotBesideItsWrite(state, *window);
}
BENCHMARK(BM_SpringBoardScreenshot)->MinTime(2)->Unit(benchmark::kMillisecond);

} // namespace
