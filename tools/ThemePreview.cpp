#include "ThemePreview.h"

#include "BannerPush.h"
#include "DeviceInstaller.h"
#include "TemporaryFolder.h"
#include "ThemeLinter.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSPropertyListSerialization.h"
#include "shared/ThemeStore.h"

#include <fmt/core.h>
#include <fstream>
#include <sstream>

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
  if (folder.empty() || !fs::is_directory(folder)) {
    *error = "no such theme folder";
    return false;
  }
  std::optional<std::string> settings = settingsNaming(name);
  if (!ThemeStore::isValidThemeName(std::string_view(name)) || !settings) {
    *error = fmt::format("\"{}\" cannot be a theme's name (theme lint tells why)", name);
    return false;
  }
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
  // A missing or odd file stays missing, as it would on the device.
  for (const char* file : {ThemeStore::kInfoFileName, ThemeStore::kPictureFileName}) {
    std::error_code ec;
    if (fs::symlink_status(folder / file, ec).type() != fs::file_type::regular) {
      continue;
    }
    std::ifstream in(folder / file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) {
      *error = fmt::format("cannot read {}", (folder / file).string());
      return false;
    }
    if (!device->writeFile(themeFolder + "/" + file, bytes.str(), 0644, error)) {
      return false;
    }
  }
  if (!device->writeFile(ThemeStore::kSettingsPath, *settings, 0644, error)) {
    return false;
  }
  std::string dump;
  int status = BannerPush::run(*device, title, message, fs::absolute(shot).string(), &dump, error);
  if (status != 0 && error->empty()) {
    *error = fmt::format("SpringBoard could not draw the banner (exit status {})", status);
  }
  return status == 0 && error->empty();
}
