/*
 * Runs the hooked banner pass and the bare file reads it is measured against, both over one theme.
 * makeBanner() comes first, as it prepares the device root and loads the extension. useTheme()
 * then writes the settings file for the hook and points the shared floor paths at the same theme,
 * so the two kinds of pass stay comparable. painted() is asked after the passes, since it judges
 * by the state they left in the views.
 */
#include "BannerPass.h"

#include "BenchDevice.h"
#include "BenchPhoto.h"
#include "Foundation/ByteBuffer.h"
#include "Foundation/NSData.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSString.h"
#include "SpringBoard/SBBulletinBannerView.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "shared/ThemeStore.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fmt/core.h>
#include <fstream>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace banner_pass {

namespace {

constexpr const char* kPhotoTheme = "Photo";

struct FloorPaths {
  std::string settings, info, picture;
};

// These are host paths, because readWhole() opens them with plain system calls, which know nothing
// of the device root.
FloorPaths floorPathsOf(const char* theme) {
  const std::string folder = fmt::format("{}{}", ThemeStore::kSystemThemeDirectory, theme);
  return {bench_device::hostPath(ThemeStore::kSettingsPath),
          bench_device::hostPath(folder + "/Info.plist"),
          bench_device::hostPath(folder + "/bannerbg@2x.png")};
}

// Built on first use and not at load, since floorPathsOf() sets up the device root. The reference
// lets useTheme() replace the paths; until it does, the floor reads the default theme.
FloorPaths& floorPaths() {
  static FloorPaths paths = floorPathsOf(ThemeStore::kDefaultTheme);
  return paths;
}

// A system theme whose picture is the photo a user picked, as the app writes it.
void makePhotoTheme() {
  const FloorPaths paths = floorPathsOf(kPhotoTheme);
  // The picture is renamed into place last, so where it exists the theme is complete. host()
  // clears the system themes in each new process, so one left by an earlier run is not reused.
  if (std::filesystem::exists(paths.picture)) {
    return;
  }
  std::filesystem::create_directories(std::filesystem::path(paths.info).parent_path());
  std::filesystem::copy_file(floorPathsOf(ThemeStore::kDefaultTheme).info, paths.info);
  auto photo = UIImage::imageWithData(std::make_shared<NSData>(bench_photo::jpeg()));
  Ref<NSData> png = UIImagePNGRepresentation(photo);
  std::ofstream out(paths.picture + ".tmp", std::ios::binary | std::ios::trunc);
  // The flush belongs to the test: a failed write, as on a full disk, may show only when the
  // stream's buffer is emptied.
  if (png == nullptr || !out.write(png->bytes().data(), png->length()).flush()) {
    throw std::runtime_error("cannot write the photo theme's picture");
  }
  out.close();
  std::filesystem::rename(paths.picture + ".tmp", paths.picture);
}

// Read into room that is not zero-filled first, as the platform reads.
ByteBuffer readWhole(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    throw std::runtime_error("cannot read " + path);
  }
  ByteBuffer bytes = ByteBuffer::forOverwrite(static_cast<std::size_t>(st.st_size));
  ssize_t n = ::read(fd, bytes.data(), bytes.size());
  ::close(fd);
  // One read is expected to fill the buffer; a smaller count is an error and is not continued, so
  // no pass measures part of a file.
  if (n != st.st_size) {
    throw std::runtime_error("short read of " + path);
  }
  return bytes;
}

std::size_t parse(const ByteBuffer& xml) {
  pugi::xml_document document;
  if (!document.load_buffer(xml.view().data(), xml.size())) {
    throw std::runtime_error("the floor's plist does not parse");
  }
  // A small number that depends on the parsed tree, so the parse cannot be optimised away. A root
  // without children gives a null node, whose type can still be read.
  return static_cast<std::size_t>(document.document_element().first_child().type());
}

} // namespace

std::shared_ptr<SBBulletinBannerView> makeBanner() {
  bench_device::host();
  // Loaded once and kept for the life of the process. RTLD_NOW makes a missing symbol fail here
  // and not in the middle of a timed pass.
  static void* extension = dlopen(VANTREL_DYLIB_PATH, RTLD_NOW | RTLD_LOCAL);
  if (extension == nullptr) {
    throw std::runtime_error(std::string("cannot load Vantrel.dylib: ") + dlerror());
  }
  return std::make_shared<SBBulletinBannerView>("Mail", "You have new mail");
}

void useTheme(Theme theme) {
  bench_device::host();
  const char* name = theme == Theme::Photo ? kPhotoTheme : ThemeStore::kDefaultTheme;
  if (theme == Theme::Photo) {
    makePhotoTheme();
  }
  auto settings = std::make_shared<NSDictionary>(NSDictionary::Entries{
      {ThemeStore::kCurrentThemeKey, NSString::stringWithUTF8String(name)},
      {ThemeStore::kSystemKey, NSString::stringWithUTF8String(ThemeStore::kYes)}});
  if (!settings->writeToFileAtomically(ThemeStore::kSettingsPath, true)) {
    throw std::runtime_error("cannot write the settings file");
  }
  floorPaths() = floorPathsOf(name);
}

bool painted(const SBBulletinBannerView& banner) {
  const auto& background = banner.backgroundImageView();
  const auto& colour = background->backgroundColor();
  return background->image() != nullptr && background->frame().size.height == 500 &&
         colour != nullptr && colour->blue() > 0.5 && banner.titleLabel()->textColor() != nullptr;
}

void layoutPass(SBBulletinBannerView& banner) {
  banner.layoutSubviews();
}

std::size_t floorPass() {
  const FloorPaths& paths = floorPaths();
  ByteBuffer settings = readWhole(paths.settings);
  ByteBuffer info = readWhole(paths.info);
  ByteBuffer picture = readWhole(paths.picture);
  // The picture is read but not decoded, so its size stands for it in the sum.
  return parse(settings) + parse(info) + picture.size();
}

} // namespace banner_pass
