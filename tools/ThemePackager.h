// A Debian package that installs theme folders as system themes of the device
// ("/Library/Application Support/Vantrel/NAME/"), built by dpkg-deb.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class ThemePackager {
public:
  struct Control {
    std::string package;          // "org.vantrel.theme.aqua-shine"
    std::string version;          // "1.0"
    std::string maintainer;       // "Name <address>"
    std::string description = {}; // the summary line; "" for one made from the names
    std::string author = {};      // who made the themes; "" for no Author field
  };
  struct Theme {
    std::string name;             // the folder's name
    std::filesystem::path folder; // absolute
  };

  static constexpr const char* kPackagePrefix = "org.vantrel.theme.";
  static constexpr const char* kDefaultVersion = "1.0";
  static constexpr const char* kDefaultMaintainer =
      "Unknown theme author <unknown@example.invalid>";
  // The first Vantrel that reads themes as the package lays them out (Info.plist and
  // bannerbg@2x.png in a folder of the system theme directory).
  static constexpr const char* kThemeFormatVersion = "1.0";

  // "Full Name <address>" from DEBFULLNAME and DEBEMAIL, as Debian's tools take them; "" when
  // they do not make one.
  static std::string maintainerFromEnvironment();

  // "org.vantrel.theme." and the name in lower case, accented letters transliterated
  // ("Café" → "cafe"), other characters as "-"; "" when no letter or digit of ASCII is left.
  static std::string defaultPackageName(const std::string& themeName);
  // Each "" when the value may stand in a control file, else why not.
  static std::string checkPackageName(const std::string& name);
  static std::string checkVersion(const std::string& version);
  static std::string checkMaintainer(const std::string& maintainer);
  // One line without control characters ("" may stand: the default is made).
  static std::string checkDescription(const std::string& description);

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
