/*
 * Draws one banner with a theme on a throwaway device. The device is opened in a fresh temporary
 * folder, gets the staged system, then the theme's files and a settings file naming that theme;
 * the banner is pushed only after all of that is in place. Each step returns false at its first
 * failure and leaves the reason in `error`.
 */
#include "ThemePreview.h"

#include "BannerPush.h"
#include "DeviceInstaller.h"
#include "HostFile.h"
#include "TemporaryFolder.h"
#include "ThemeLinter.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSPropertyListSerialization.h"
#include "UIKit/ImageCodec.h"
#include "shared/ThemeStore.h"

#include <fmt/core.h>

namespace {

// The settings file that makes the user theme `name` current.
std::optional<std::string> settingsNaming(const std::string& name) {
  return NSPropertyListSerialization::dataWithPropertyList(
      NSDictionary::dictionaryWithObjectsForKeys(
          NSArray::arrayWithObjects({name, ThemeStore::kNo}),
          NSArray::arrayWithObjects({ThemeStore::kCurrentThemeKey, ThemeStore::kSystemKey})));
}

} // namespace

bool ThemePreview::draw(const ThemeLinter& theme, const std::string& title,
                        const std::string& message, const std::string& shot,
                        std::string* error) const {
  namespace fs = std::filesystem;
  fs::path folder = theme.folder();
  std::string name = theme.themeName();
  std::optional<std::string> settings = settingsNaming(name);
  // The name is checked before any folder is made, because it becomes a path component of the
  // theme folder below.
  if (!ThemeStore::isValidThemeName(std::string_view(name)) || !settings) {
    *error = fmt::format("\"{}\" cannot be a theme's name (theme lint tells why)", name);
    return false;
  }
  // Declared before `device`, so it is destroyed after it on each return.
  auto temporary = TemporaryFolder::make("preview", error);
  if (!temporary) {
    return false;
  }
  auto device = DeviceTree::open(temporary->path() / "device", true, error);
  std::string summary;
  if (!device || !DeviceInstaller(*device, _stage).install(&summary, error)) {
    return false;
  }
  std::string themeFolder = fmt::format("{}/{}", ThemeStore::kUserThemeDirectory, name);
  if (!device->makeFolders(themeFolder, error)) {
    return false;
  }
  // A missing or odd file stays missing, as it would on the device; a file larger than its
  // reader takes is refused here rather than read whole.
  for (auto [file, limit] :
       {std::pair{ThemeStore::kInfoFileName, NSPropertyListSerialization::kMaximumFileSize},
        std::pair{ThemeStore::kPictureFileName, ImageCodec::kMaximumEncodedBytes}}) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a picture is skipped just as a folder or
    // an absent file is.
    if (fs::symlink_status(folder / file, ec).type() != fs::file_type::regular) {
      continue;
    }
    std::string bytes;
    if (!HostFile::read(theme.fileName(file), limit, &bytes, error) ||
        !device->writeFile(themeFolder + "/" + file, bytes, 0644, error)) {
      return false;
    }
  }
  if (!device->writeFile(ThemeStore::kSettingsPath, *settings, 0644, error)) {
    return false;
  }
  std::string dump;
  int status =
      BannerPush::run(*device, {title, message, ""}, fs::absolute(shot).string(), &dump, error);
  // A zero status alone is not success: text left in `error` also fails the draw, so callers must
  // pass an empty string.
  return status == 0 && error->empty();
}
