// A Debian package that installs theme folders as system themes of the device
// ("/Library/Application Support/Vantrel/NAME/"), built by dpkg-deb.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class ThemePackager {
public:
  struct Control {
    std::string package;    // "org.vantrel.theme.aqua-shine"
    std::string version;    // "1.0"
    std::string maintainer; // "Name <address>"
  };
  struct Theme {
    std::string name;             // the folder's name
    std::filesystem::path folder; // absolute
  };

  static constexpr const char* kPackagePrefix = "org.vantrel.theme.";
  static constexpr const char* kDefaultVersion = "1.0";
  static constexpr const char* kDefaultMaintainer =
      "Unknown theme author <unknown@example.invalid>";

  // "org.vantrel.theme." and the name in lower case, other characters as "-"; "" when the
  // name holds no letter or digit of ASCII.
  static std::string defaultPackageName(const std::string& themeName);
  // Each "" when the value may stand in a control file, else why not.
  static std::string checkPackageName(const std::string& name);
  static std::string checkVersion(const std::string& version);
  static std::string checkMaintainer(const std::string& maintainer);

  ThemePackager(Control control, std::vector<Theme> themes)
      : _control(std::move(control)), _themes(std::move(themes)) {}

  // The control file's text.
  std::string controlFile(std::uintmax_t installedBytes) const;
  // Builds the package into `out`, which is replaced only when the build succeeds.
  bool build(const std::filesystem::path& out, std::string* error) const;

private:
  Control _control;
  std::vector<Theme> _themes;
};
