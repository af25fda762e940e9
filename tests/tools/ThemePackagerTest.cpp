/*
 * Checks the text that goes into a theme package: the package name derived from a theme's name,
 * the checks on single control values, and the finished control file. The check functions return
 * an empty string for a good value and some text for a bad one, which is why the tests compare
 * with "" or call empty().
 */
#include "ThemePackager.h"

#include <gtest/gtest.h>

namespace {

TEST(ThemePackager, DefaultPackageNames) {
  // Runs of spaces and dashes shrink to one dash and none is left at the ends, so "  Night -- Sky
  // 2 " ends in night-sky-2. Accented letters become ASCII ones, some of them two: ß gives ss and
  // Ø gives oe. A name that leaves nothing usable gives "".
  const std::pair<std::string, std::string> cases[] = {
      {"Aqua Shine", "org.vantrel.theme.aqua-shine"},
      {"  Night -- Sky 2 ", "org.vantrel.theme.night-sky-2"},
      {"Café", "org.vantrel.theme.cafe"},
      {"Crème Brûlée", "org.vantrel.theme.creme-brulee"},
      {"Straße Ørsted", "org.vantrel.theme.strasse-oersted"},
      {"日本", ""},
      {"---", ""},
  };
  for (const auto& [theme, package] : cases) {
    EXPECT_EQ(ThemePackager::defaultPackageName(theme), package) << theme;
    // "" stands for no default name, so it is kept from checkPackageName; every real result has to
    // pass that check.
    if (!package.empty()) {
      EXPECT_EQ(ThemePackager::checkPackageName(package), "") << package;
    }
  }
}

TEST(ThemePackager, ControlValuesThatCannotStandInAControlFile) {
  // The function pointer lets one table drive three checks of the same signature. Values with a
  // newline must fail because the rest would stand as a field of its own: "1.0\nPackage: evil"
  // would add a second Package line.
  const struct {
    std::string (*check)(const std::string&);
    std::string value;
    bool ok;
  } cases[] = {
      {ThemePackager::checkPackageName, "org.example.theme", true},
      {ThemePackager::checkPackageName, "a+b-c.d0", true},
      {ThemePackager::checkPackageName, "x", false},
      {ThemePackager::checkPackageName, "Org.Example", false},
      {ThemePackager::checkPackageName, "-leading", false},
      {ThemePackager::checkPackageName, "with_underscore", false},
      {ThemePackager::checkPackageName, "two\nlines", false},
      {ThemePackager::checkVersion, "1.0", true},
      {ThemePackager::checkVersion, "2:1.0~beta+3-1", true},
      {ThemePackager::checkVersion, "v1", false},
      {ThemePackager::checkVersion, "1.0-", false},
      {ThemePackager::checkVersion, "1.0\nPackage: evil", false},
      {ThemePackager::checkMaintainer, "Ann Author <ann@example.org>", true},
      {ThemePackager::checkMaintainer, "Ann Author", false},
      {ThemePackager::checkMaintainer, "<ann@example.org>", false},
      {ThemePackager::checkMaintainer, "Ann <ann@example.org>\nEssential: yes", false},
      {ThemePackager::checkMaintainer, "Ann <ann@example.org> <b@c>", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.check(c.value).empty(), c.ok) << c.value;
  }
}

TEST(ThemePackager, ControlFileForOneAndForSeveralThemes) {
  ThemePackager one({"org.vantrel.theme.dusk", "1.2", "Ann <ann@example.org>"},
                    {{"Dusk", "/t/Dusk"}});
  // The size is rounded up to whole KiB: 2049 bytes are one more than 2 * 1024, hence 3. The whole
  // text is compared, so the order of the fields counts, as does the space that marks the last
  // lines as a continuation of the description.
  EXPECT_EQ(one.controlFile(2049), "Package: org.vantrel.theme.dusk\n"
                                   "Name: Dusk (Vantrel theme)\n"
                                   "Version: 1.2\n"
                                   "Architecture: iphoneos-arm\n"
                                   "Depends: org.vantrel.vantrel (>= 1.0)\n"
                                   "Section: Themes\n"
                                   "Priority: optional\n"
                                   "Maintainer: Ann <ann@example.org>\n"
                                   "Installed-Size: 3\n"
                                   "Description: Vantrel banner theme: Dusk\n"
                                   " Notification banner theme for Vantrel, installed with the "
                                   "themes that\n"
                                   " come with it. Pick it in the Vantrel app.\n");
  ThemePackager two({"org.example.pack", "1.0", "Ann <ann@example.org>"},
                    {{"Dusk", "/t/Dusk"}, {"Dawn", "/t/Dawn"}});
  // With several themes the wording turns plural and the names keep the order they were given in,
  // not the alphabetical one.
  std::string control = two.controlFile(0);
  EXPECT_NE(control.find("Name: Vantrel themes: Dusk, Dawn\n"), std::string::npos) << control;
  EXPECT_NE(control.find("Description: Vantrel banner themes: Dusk, Dawn\n"), std::string::npos);
  EXPECT_NE(control.find("Installed-Size: 0\n"), std::string::npos);
}

} // namespace
