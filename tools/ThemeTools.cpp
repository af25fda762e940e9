/*
 * Runs one theme command and turns its outcome into the exit status. Linting prints findings as
 * its result, previewing hands the drawing to ThemePreview, and packaging first settles the
 * control fields, then lints each folder, and only then builds. All three read folders through
 * ThemeLinter, whose host file system is set up before the dispatch. Failures travel back through
 * one `error` string, which run() alone prints.
 */
#include "ThemeTools.h"

#include "DisplayText.h"
#include "HostFile.h"
#include "ThemeLinter.h"
#include "ThemePackager.h"
#include "ThemePreview.h"

#include "shared/ThemeStore.h"

#include <cstdio>
#include <fmt/core.h>
#include <set>

namespace {
// Exit status for a bad option value; run() prints the usage text after the error for this status
// only.
constexpr int kUsageError = 2;
} // namespace

int ThemeTools::run() const {
  const std::string& command = _commandLine.command();
  std::string error;
  int status = 1;
  if (!ThemeLinter::useHostFileSystem(&error)) {
    fmt::print(stderr, "vantrel-sim: {}: {}\n", command, error);
    return 1;
  }
  if (command == "theme lint") {
    status = lint();
  } else if (command == "theme preview") {
    status = preview(&error) ? 0 : 1;
  } else if (command == "theme package") {
    status = package(&error);
  }
  // Tested before the general error case, which would turn the 2 into a 1, as `error` is filled
  // here too.
  if (status == kUsageError) {
    fmt::print(stderr, "vantrel-sim: {}: {}\n{}", command, DisplayText::oneLine(error),
               _commandLine.usage());
    return status;
  }
  // Lint leaves `error` empty, so its status 1 passes through to the return below with nothing but
  // the findings printed.
  if (!error.empty()) {
    fmt::print(stderr, "vantrel-sim: {}: {}\n", command, DisplayText::oneLine(error));
    return 1;
  }
  return status;
}

int ThemeTools::lint() const {
  bool anyError = false;
  for (const std::string& dir : _commandLine.arguments()) {
    std::vector<ThemeFinding> findings = ThemeLinter(dir).lint();
    for (const ThemeFinding& finding : findings) {
      fmt::print("{}\n", finding.line());
    }
    // The loop goes on after a folder with errors, so one run reports on all of them; findings
    // that are no errors leave the status at 0.
    anyError = anyError || ThemeFinding::anyError(findings);
  }
  return anyError ? 1 : 0;
}

bool ThemeTools::preview(std::string* error) const {
  const std::string& dir = _commandLine.arguments().front();
  ThemeLinter theme(dir);
  std::string name = theme.themeName();
  const std::string& shot = *_commandLine.shot();
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    *error = fmt::format("{}: no theme folder there: {}", dir,
                         ec ? ec.message() : std::string("not a folder"));
    return false;
  }
  // Tried before drawing, so that an unusable output path fails before a temporary device is
  // built.
  if (!HostFile::checkWritable(shot, error)) {
    return false;
  }
  std::string title = _commandLine.title().value_or(name);
  std::string message =
      _commandLine.message().value_or("This is how notifications look with this theme.");
  if (!ThemePreview(_stage).draw(theme, title, message, shot, error)) {
    return false;
  }
  fmt::print("drew a banner with the theme \"{}\" to {}\n", name, shot);
  return true;
}

int ThemeTools::package(std::string* error) const {
  const auto& dirs = _commandLine.arguments();
  ThemePackager::Control control;
  control.version = _commandLine.version().value_or(ThemePackager::kDefaultVersion);
  std::string fromEnvironment = ThemePackager::maintainerFromEnvironment();
  // The option wins over the environment, and the environment over the default. Whichever is taken
  // goes through checkMaintainer below.
  control.maintainer = _commandLine.maintainer().value_or(
      fromEnvironment.empty() ? ThemePackager::kDefaultMaintainer : fromEnvironment);
  control.description = _commandLine.description().value_or("");
  control.author = _commandLine.author().value_or("");
  // With one folder and no name given, the field stays empty here and is filled from the theme's
  // name after linting.
  if (auto name = _commandLine.packageName()) {
    control.package = *name;
  } else if (dirs.size() > 1) {
    *error = "several themes make one package: name it with --name";
    return kUsageError;
  }
  for (auto [what, problem] :
       {std::pair{"--name", control.package.empty()
                                ? std::string()
                                : ThemePackager::checkPackageName(control.package)},
        std::pair{"--version", ThemePackager::checkVersion(control.version)},
        std::pair{"--maintainer", ThemePackager::checkMaintainer(control.maintainer)},
        std::pair{"--description", ThemePackager::checkDescription(control.description)},
        std::pair{"--author", control.author.empty()
                                  ? std::string()
                                  : ThemePackager::checkMaintainer(control.author)}}) {
    // The five checks have all run by now, as the list is built before the loop starts; the first
    // problem in list order is the one reported.
    if (!problem.empty()) {
      *error = fmt::format("bad {}: {}", what, problem);
      return kUsageError;
    }
  }

  // Every theme must lint without an error; the findings go with the refusal.
  std::vector<ThemePackager::Theme> themes;
  // The folder's name is the theme's name, so a/Aqua and b/Aqua would claim the same place in the
  // package.
  std::set<std::string> names;
  bool anyError = false;
  for (const std::string& dir : dirs) {
    ThemeLinter theme(dir);
    std::vector<ThemeFinding> findings = theme.lint();
    for (const ThemeFinding& finding : findings) {
      fmt::print(stderr, "{}\n", finding.line());
    }
    if (ThemeFinding::anyError(findings)) {
      anyError = true;
      // Goes on to the next folder so that its findings are printed as well; the refusal comes
      // after the loop.
      continue;
    }
    std::string name = theme.themeName();
    std::error_code ec;
    if (!names.insert(name).second) {
      *error = fmt::format("two of the folders are named \"{}\"", name);
      return 1;
    }
    // relative_path() drops the leading slash. Without it, joining "/stage" with "/Library/X"
    // gives "/Library/X", and the host's own root would be searched instead of the stage.
    if (std::filesystem::exists(
            _stage / std::filesystem::path(ThemeStore::kSystemThemeDirectory).relative_path() /
                name,
            ec)) {
      *error = fmt::format("\"{}\" is a theme that Vantrel itself installs: the package would "
                           "conflict with it; rename the folder",
                           name);
      return 1;
    }
    themes.push_back({name, theme.folder()});
  }
  if (anyError) {
    *error = "not built: theme lint finds errors (above)";
    return 1;
  }
  if (control.package.empty()) {
    // Only reached when every folder passed, so `themes` has one entry for each; the first exists
    // as long as the command line gave a folder.
    control.package = ThemePackager::defaultPackageName(themes.front().name);
    if (control.package.empty()) {
      *error = fmt::format("no package name can be made from \"{}\": give one with --name",
                           themes.front().name);
      return kUsageError;
    }
  }
  const std::string& out = *_commandLine.out();
  if (!ThemePackager(control, themes).build(out, error)) {
    return 1;
  }
  fmt::print("built {}: {} {} with {} {}\n", out, control.package, control.version,
             themes.size() == 1 ? "the theme" : "the themes", [&] {
               // Quotes the names and joins them with commas: Aqua and Night become "Aqua",
               // "Night".
               std::string text;
               for (const auto& theme : themes) {
                 text += (text.empty() ? "\"" : ", \"") + theme.name + "\"";
               }
               return text;
             }());
  return 0;
}
