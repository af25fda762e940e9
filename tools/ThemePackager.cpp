/*
 * Builds one installable Debian package from a set of theme folders. The static checks return an
 * empty string for a good value and otherwise the rule as text; build() does not run them itself.
 * It stages the files in a temporary tree, then writes the checksums and the control file, which
 * needs the total size and so comes after the copying. Last, dpkg-deb packs the tree and the
 * result is moved into place.
 */
#include "ThemePackager.h"

#include "HostFile.h"
#include "TemporaryFolder.h"

#include "UIKit/ImageCodec.h"

#include "shared/ThemeStore.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fmt/core.h>
#include <fstream>
#include <glib.h>
#include <regex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs a program found on PATH with exactly these arguments (no shell), collecting what it
// prints on both its outputs. Its exit status, or -1 with an error when it could not run.
int runProgram(std::vector<std::string> args, std::string* output, std::string* error) {
  int pipeFds[2];
  // O_CLOEXEC keeps both pipe ends out of the program; the copies that dup2 puts on its outputs do
  // not carry the flag and stay open there.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    *error = fmt::format("cannot run {}: {}", args[0], std::strerror(errno));
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  // The parent's write end is closed by now, or read() would never report end of file.
  // posix_spawnp returns its error number, so strerror takes `spawned` rather than errno.
  if (spawned != 0) {
    ::close(pipeFds[0]);
    *error = fmt::format("cannot run {}: {}", args[0], std::strerror(spawned));
    return -1;
  }
  char buffer[4096];
  // The output is drained before waitpid, as a program that fills the pipe would block while its
  // parent waits for it. Zero is end of file, and EINTR just repeats the read.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) {
      output->append(buffer, static_cast<std::size_t>(n));
    } else if (errno != EINTR) {
      break;
    }
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) {
    *error = fmt::format("{} was killed by signal {}", args[0], WTERMSIG(status));
    return -1;
  }
  return WEXITSTATUS(status);
}

bool makeFolder(const fs::path& path, std::string* error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (!ec) {
    fs::permissions(path, fs::perms(0755), ec);
  }
  if (ec) {
    *error = fmt::format("cannot make {}: {}", path.string(), ec.message());
  }
  return !ec;
}

std::string joinNames(const std::vector<ThemePackager::Theme>& themes) {
  std::string text;
  for (const auto& theme : themes) {
    text += (text.empty() ? "" : ", ") + theme.name;
  }
  return text;
}

} // namespace

std::string ThemePackager::maintainerFromEnvironment() {
  const char* name = std::getenv("DEBFULLNAME");
  const char* email = std::getenv("DEBEMAIL");
  if (email == nullptr || *email == '\0') {
    return "";
  }
  // DEBEMAIL may hold the whole "Name <address>" itself.
  std::string address = email;
  // The name is joined on only when it exists and DEBEMAIL has no "<". A bare address without a
  // name fails checkMaintainer, so the result is then "".
  if (name == nullptr || *name == '\0' || address.find('<') != std::string::npos) {
    return checkMaintainer(address).empty() ? address : "";
  }
  std::string maintainer = fmt::format("{} <{}>", name, address);
  return checkMaintainer(maintainer).empty() ? maintainer : "";
}

std::string ThemePackager::defaultPackageName(const std::string& themeName) {
  std::string slug;
  // GLib's own tables, the same on every machine whatever its locale.
  gchar* ascii = g_str_to_ascii(themeName.c_str(), "C");
  std::string transliterated = ascii != nullptr ? ascii : "";
  g_free(ascii);
  // Runs of other characters shrink to one hyphen, and none is left at either end: "My Theme (2)!"
  // gives my-theme-2. A name without a usable letter or digit gives "", not the bare prefix.
  for (char c : transliterated) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80 && std::isalnum(byte)) {
      slug += static_cast<char>(std::tolower(byte));
    } else if (!slug.empty() && slug.back() != '-') {
      slug += '-';
    }
  }
  while (!slug.empty() && slug.back() == '-') {
    slug.pop_back();
  }
  return slug.empty() ? "" : kPackagePrefix + slug;
}

std::string ThemePackager::checkPackageName(const std::string& name) {
  // The second class needs at least one character, so "a" fails and "a1" passes.
  static const std::regex rule("[a-z0-9][a-z0-9+.-]+");
  return std::regex_match(name, rule) ? ""
                                      : "a package name is two or more of a-z, 0-9, \"+\", \"-\" "
                                        "and \".\", starting with a letter or digit";
}

std::string ThemePackager::checkVersion(const std::string& version) {
  // A hyphen can only stand before the revision, so 1.0-2 passes and 1.0-2-3 does not; 1:1.0 has
  // an epoch in front.
  static const std::regex rule("([0-9]+:)?[0-9][A-Za-z0-9.+~]*(-[A-Za-z0-9.+~]+)?");
  return std::regex_match(version, rule)
             ? ""
             : "a version starts with a digit and holds only letters, digits, \".\", \"+\", \"~\" "
               "(and \"-\" before a revision)";
}

std::string ThemePackager::checkMaintainer(const std::string& maintainer) {
  static const std::regex rule("[^<>\\x00-\\x1f\\x7f]*[^<>\\s] <[^<>\\s@]+@[^<>\\s]+>");
  return std::regex_match(maintainer, rule) ? "" : "a maintainer is \"Full Name <address>\"";
}

std::string ThemePackager::checkDescription(const std::string& description) {
  for (char c : description) {
    // The cast matters where char is signed: bytes of UTF-8 text would be negative and count as
    // control characters. An empty text passes, and controlFile() then writes a description of its
    // own.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return "a description is one line of text, without control characters";
    }
  }
  return "";
}

std::string ThemePackager::controlFile(std::uintmax_t installedBytes) const {
  bool one = _themes.size() == 1;
  std::string names = joinNames(_themes);
  std::string text;
  text += fmt::format("Package: {}\n", _control.package);
  text += fmt::format("Name: {}\n", one ? names + " (Vantrel theme)" : "Vantrel themes: " + names);
  text += fmt::format("Version: {}\n", _control.version);
  text += "Architecture: iphoneos-arm\n";
  text += fmt::format("Depends: {} (>= {})\n", ThemeStore::kPackageIdentifier, kThemeFormatVersion);
  text += "Section: Themes\n";
  text += "Priority: optional\n";
  text += fmt::format("Maintainer: {}\n", _control.maintainer);
  if (!_control.author.empty()) {
    text += fmt::format("Author: {}\n", _control.author);
  }
  // Rounded up to whole KiB: 2048 bytes give 2, 2049 give 3.
  text += fmt::format("Installed-Size: {}\n", (installedBytes + 1023) / 1024);
  text += _control.description.empty()
              ? fmt::format("Description: Vantrel banner theme{}: {}\n", one ? "" : "s", names)
              : fmt::format("Description: {}\n", _control.description);
  // The leading spaces make these lines a continuation of Description; without them dpkg would
  // take the lines for new fields.
  text += fmt::format(" Notification banner theme{} for Vantrel, installed with the themes that\n"
                      " come with it. Pick {} in the Vantrel app.\n",
                      one ? "" : "s", one ? "it" : "one");
  return text;
}

bool ThemePackager::build(const fs::path& out, std::string* error) const {
  auto temporary = TemporaryFolder::make("package", error);
  if (!temporary) {
    return false;
  }
  fs::path root = temporary->path() / "root";
  // relative_path() drops a leading slash, since joining an absolute path would replace `root`
  // instead of extending it.
  fs::path themes = root / fs::path(ThemeStore::kSystemThemeDirectory).relative_path();
  if (!makeFolder(root / "DEBIAN", error) || !makeFolder(themes, error)) {
    return false;
  }
  std::uintmax_t bytes = 0;
  std::string md5sums;
  for (const Theme& theme : _themes) {
    if (!makeFolder(themes / theme.name, error)) {
      return false;
    }
    for (const char* file : {ThemeStore::kInfoFileName, ThemeStore::kPictureFileName}) {
      std::error_code ec;
      fs::path target = themes / theme.name / file;
      // copy_file refuses an existing target, so two themes of the same name end the build here.
      fs::copy_file(theme.folder / file, target, ec);
      if (!ec) {
        fs::permissions(target, fs::perms(0644), ec);
      }
      if (ec) {
        *error = fmt::format("cannot copy {}: {}", (theme.folder / file).string(), ec.message());
        return false;
      }
      bytes += fs::file_size(target, ec);
      std::string contents;
      if (!HostFile::read(target.string(), ImageCodec::kMaximumEncodedBytes, &contents, error)) {
        return false;
      }
      gchar* sum = g_compute_checksum_for_data(
          G_CHECKSUM_MD5, reinterpret_cast<const guchar*>(contents.data()), contents.size());
      md5sums += fmt::format("{}  {}\n", sum, fs::relative(target, root).string());
      g_free(sum);
    }
  }
  {
    // The block closes the file before dpkg-deb reads it, and the flush brings a failed write to
    // light while it can still be reported.
    std::ofstream sums(root / "DEBIAN" / "md5sums", std::ios::binary);
    sums << md5sums;
    if (!sums.flush()) {
      *error = "cannot write the md5sums file";
      return false;
    }
  }
  {
    std::ofstream control(root / "DEBIAN" / "control", std::ios::binary);
    control << controlFile(bytes);
    if (!control.flush()) {
      *error = "cannot write the control file";
      return false;
    }
  }

  // Built beside the target and renamed over it, so a failed build leaves the old file.
  fs::path folder = fs::absolute(out).parent_path();
  // mkstemp writes the real name over the six X's, so `partial` names the file from there on.
  // Staying in the target's folder lets rename() swap the file in one step.
  std::string partial = (folder / ("." + out.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(partial.data());
  if (fd < 0) {
    *error = fmt::format("cannot write into {}: {}", folder.string(), std::strerror(errno));
    return false;
  }
  ::close(fd);
  std::string output;
  // gzip: the device's own dpkg may be too old for xz.
  int status =
      runProgram({"dpkg-deb", "--root-owner-group", "-Zgzip", "--build", root.string(), partial},
                 &output, error);
  if (status != 0) {
    ::unlink(partial.c_str());
    // A negative status means runProgram has already set *error. For a positive one the last line
    // of output is used; without a line break rfind gives npos, and npos + 1 wraps to 0, taking
    // the whole text.
    if (status > 0) {
      while (!output.empty() && output.back() == '\n') {
        output.pop_back();
      }
      *error = fmt::format("dpkg-deb failed: {}", output.substr(output.rfind('\n') + 1));
    }
    return false;
  }
  // mkstemp made the file private to its owner, so it gets the mode of an ordinary new file: 0644
  // under a umask of 022. The umask can be read only by setting it, hence the second call.
  mode_t mask = ::umask(0);
  ::umask(mask);
  if (::chmod(partial.c_str(), 0666 & ~mask) != 0 ||
      ::rename(partial.c_str(), fs::absolute(out).c_str()) != 0) {
    *error = fmt::format("cannot write {}: {}", out.string(), std::strerror(errno));
    ::unlink(partial.c_str());
    return false;
  }
  return true;
}
