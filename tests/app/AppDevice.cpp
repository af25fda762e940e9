/*
 * Prepares the files an app test starts from and reads them back as plain strings that can be
 * compared. Paths are device paths, which the test device root maps to places on the host. A test
 * installs the basic device first, adds themes or settings, lets the app work, and then compares
 * the settings, a snapshot or the theme names.
 */
#include "AppDevice.h"

#include "Foundation/NSDictionary.h"
#include "UIKit/UIImage.h"
#include "shared/ThemeStore.h"
#include "support/ImageFixtures.h"
#include "support/TestDevice.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;
using root = TestDevice;

namespace app_device {

void install() {
  // The reset has to come first, since the folders and the theme below are written into the
  // emptied device.
  root::reset();
  root::makeFolder("/var/mobile/Library/Preferences");
  root::makeFolder("/var/mobile/Library/Vantrel");
  root::write("/Library/Application Support/Vantrel/Aqua Shine/Info.plist",
              "<plist version=\"1.0\"><dict><key>TitleColorR</key><real>1.0</real></dict></plist>");
}

void appTheme(const std::string& name) {
  std::string folder = std::string(ThemeStore::kUserThemeDirectory) + "/" + name;
  root::write(folder + "/Info.plist",
              "<plist version=\"1.0\"><dict><key>TitleColorR</key><real>1.0</real>"
              "<key>Removable</key><real>1.0</real>"
              "<key>CreatedUsingApp</key><string>YES</string></dict></plist>");
  root::write(folder + "/bannerbg@2x.png", std::string(picture()->bytes()));
}

Ref<NSData> picture() {
  // Encoded on the first call and shared afterwards, so every theme gets identical bytes. The
  // fixture's PNG is decoded and encoded again because two encoders may write different bytes for
  // the same pixels.
  static const Ref<NSData> encoded = [] {
    std::string png = fixtures::png(4, 2, fixtures::gradient(4, 2, true));
    return UIImagePNGRepresentation(UIImage::imageWithData(NSData::dataWithBytes(png)));
  }();
  return encoded;
}

// Both names go into the XML unescaped, so they must not contain characters such as & or <.
void writeSettings(const std::string& current, const std::string& system) {
  root::write(ThemeStore::kSettingsPath,
              "<plist version=\"1.0\"><dict><key>CurrentTheme</key><string>" + current +
                  "</string><key>System</key><string>" + system + "</string></dict></plist>");
}

std::string settings() {
  Ref<NSDictionary> read = NSDictionary::dictionaryWithContentsOfFile(ThemeStore::kSettingsPath);
  if (read == nullptr) {
    return "";
  }
  return read->objectForKey(ThemeStore::kCurrentThemeKey)->descriptionText() + "/" +
         read->objectForKey(ThemeStore::kSystemKey)->descriptionText();
}

std::map<std::string, std::string> snapshot() {
  std::map<std::string, std::string> files;
  for (const char* top : {"/var/mobile/Library/Vantrel", "/var/mobile/Library/Preferences"}) {
    fs::path base = root::hostPath(top);
    if (!fs::exists(base)) {
      continue;
    }
    // The top folder gets its own entry, so an empty folder differs from a missing one, which adds
    // nothing.
    files[top] = "/";
    for (const auto& entry : fs::recursive_directory_iterator(base)) {
      // Builds the key from the device path, not the host's, so snapshots do not depend on where
      // the root lies.
      std::string devicePath = top + ("/" + fs::relative(entry.path(), base).string());
      if (entry.is_directory()) {
        files[devicePath] = "/";
      } else {
        std::ifstream in(entry.path(), std::ios::binary);
        files[devicePath] = std::string(std::istreambuf_iterator<char>(in), {});
      }
    }
  }
  return files;
}

std::vector<std::string> userThemes() {
  std::vector<std::string> names;
  fs::path base = root::hostPath(ThemeStore::kUserThemeDirectory);
  if (fs::is_directory(base)) {
    for (const auto& entry : fs::directory_iterator(base)) {
      names.push_back(entry.path().filename().string());
    }
  }
  // Directory iteration has no fixed order, so sorting is what makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace app_device
