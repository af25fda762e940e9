/*
 * Lints one theme folder and gathers what it finds in a vector that every check appends to. lint()
 * sets the order: the folder must exist and have a usable name before its entries, property list
 * and picture are looked at, and the contrast check comes last because it needs the colours and
 * pixels that the readers hand back. A reader that returns null has already added its own finding,
 * so lint() just carries on without that part. The only state is the folder's path as given; the
 * resolved folder is worked out afresh at each use. File bytes go through DeviceRoot, so its root
 * has to be "/" before lint() runs for host paths to work.
 */
#include "ThemeLinter.h"

#include "BannerContrast.h"
#include "ThemeInfoKeys.h"

#include "Foundation/DeviceRoot.h"
#include "Foundation/NSPropertyListSerialization.h"
#include "Foundation/NSString.h"
#include "Foundation/PropertyListText.h"
#include "UIKit/ImageCodec.h"
#include "UIKit/UIImage.h"
#include "shared/ThemeStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fmt/core.h>
#include <optional>
#include <string_view>

namespace {

using Severity = ThemeFinding::Severity;
namespace fs = std::filesystem;

// An average contrast below 3.0 is an error, and from 3.0 up to but not including 4.5 a warning.
// From 4.5 on, a single row below 3.0 still earns a warning.
constexpr double kUnreadable = 3.0, kHardToRead = 4.5;

// The first control character, or else whether the name is not UTF-8.
enum class NameFault { None, Control, LineBreakOrTab, NotUTF8 };
// The app's rule: a property list holds tab, line feed and carriage return, and no other
// control character.
NameFault nameFault(std::string_view name, unsigned* control) {
  // A tab or line break is only remembered while the scan goes on, because a forbidden control
  // character further along outranks it: "a\tb\x01" gives Control with 0x01, not LineBreakOrTab
  // with 0x09.
  NameFault fault = NameFault::None;
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '\t' || c == '\n' || c == '\r') {
      *control = byte;
      fault = NameFault::LineBreakOrTab;
    } else if (byte < 0x20 || byte == 0x7F) {
      *control = byte;
      // Nothing later in the name can be worse, so the scan ends here and the first such character
      // is the one reported.
      return NameFault::Control;
    }
  }
  if (fault != NameFault::None) {
    return fault;
  }
  // `control` is left untouched for these two results, so callers may print it only for Control
  // and LineBreakOrTab.
  return PropertyListText::isWellFormedUTF8(name) ? NameFault::None : NameFault::NotUTF8;
}

// How the first bytes tell the property-list reader which form it is.
std::string_view plistFormat(std::string_view bytes) {
  if (bytes.starts_with("bplist")) {
    return "binary";
  }
  // A UTF-16 byte-order mark settles the form at once; the prefix tests below compare single bytes
  // and would not match two-byte text.
  if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE")) {
    return "XML";
  }
  // The three bytes of a UTF-8 byte-order mark are dropped so that they don't hide the "<" that
  // marks XML.
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
  }
  // For text that is all white space, find_first_not_of gives npos; min turns that into the text's
  // size, since remove_prefix must not go past the end. The view is then empty and counts as
  // OpenStep text.
  bytes.remove_prefix(std::min(bytes.size(), bytes.find_first_not_of(" \t\r\n")));
  return bytes.starts_with("<?") || bytes.starts_with("<!") || bytes.starts_with("<plist")
             ? "XML"
             : "OpenStep text";
}

std::string colourText(BannerContrast::Colour c) {
  return fmt::format("({:.2f}, {:.2f}, {:.2f})", c.r, c.g, c.b);
}

} // namespace

// May be called again once the root is "/": that is success, and `error` stays as it was. Any
// other root already in use is left alone and refused.
bool ThemeLinter::useHostFileSystem(std::string* error) {
  if (DeviceRoot::isSet()) {
    if (DeviceRoot::hostPath() == "/") {
      return true;
    }
    *error = "the host platform already reads another device root";
    return false;
  }
  return DeviceRoot::setPath("/", error);
}

ThemeLinter::ThemeLinter(std::string dir) : _dir(std::move(dir)) {
  // "themes/Lake//" becomes "themes/Lake", so findings read "themes/Lake/Info.plist". The size
  // test keeps "/" from shrinking to an empty path.
  while (_dir.size() > 1 && _dir.back() == '/') {
    _dir.pop_back();
  }
}

// Failure shows as an empty path rather than an exception; lint() tests for that before the other
// checks build paths on the result.
fs::path ThemeLinter::folder() const {
  std::error_code ec;
  fs::path path = fs::canonical(_dir, ec);
  return ec ? fs::path() : path;
}

// Since links are resolved first, a link to a theme gives the name of the folder it points to. The
// root folder "/" has no last component and gives "".
std::string ThemeLinter::themeName() const {
  return folder().filename().string();
}

std::string ThemeLinter::fileName(const char* name) const {
  // "/" already ends in a slash, so it gives "/Info.plist" and not "//Info.plist".
  return _dir == "/" ? _dir + name : _dir + "/" + name;
}

// Only a name that isValidThemeName refuses stops the lint. The other faults add a finding yet
// return true, so that one run also reports on the files inside.
bool ThemeLinter::checkName(const std::string& name, std::vector<ThemeFinding>* findings) const {
  unsigned control = 0;
  if (!ThemeStore::isValidThemeName(std::string_view(name))) {
    findings->push_back({_dir, Severity::Error,
                         fmt::format("\"{}\" is not a theme name: a theme is a folder with a "
                                     "name of its own (not \"\", \".\" or \"..\")",
                                     name)});
    return false;
  } else if (NameFault fault = nameFault(name, &control); fault == NameFault::Control) {
    findings->push_back(
        {_dir, Severity::Error,
         fmt::format("the folder's name holds the control character U+{:04X}: the theme list "
                     "cannot show it and the settings file cannot store it",
                     control)});
  } else if (fault == NameFault::LineBreakOrTab) {
    findings->push_back(
        {_dir, Severity::Warning,
         fmt::format("the folder's name holds the control character U+{:04X} (a tab or line "
                     "break): the app accepts it, but the theme list shows the name on one line",
                     control)});
  } else if (fault == NameFault::NotUTF8) {
    findings->push_back({_dir, Severity::Error,
                         "the folder's name is not valid UTF-8: the theme list cannot show it "
                         "and the settings file cannot store it"});
  }
  return true;
}

void ThemeLinter::checkEntries(std::vector<ThemeFinding>* findings) const {
  std::error_code ec;
  std::vector<std::string> extra;
  // The error-code forms keep a failing listing from throwing. A failed step ends the loop with
  // `ec` set, and the names collected until then are still reported after the error.
  for (fs::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name != ThemeStore::kInfoFileName && name != ThemeStore::kPictureFileName) {
      extra.push_back(std::move(name));
    }
  }
  if (ec) {
    findings->push_back({_dir, Severity::Error, fmt::format("cannot list it: {}", ec.message())});
  }
  // A directory is listed in no particular order; sorting makes the report the same from run to
  // run.
  std::sort(extra.begin(), extra.end());
  for (const std::string& name : extra) {
    findings->push_back({fileName(name.c_str()), Severity::Warning,
                         "Vantrel does not read it, and a theme package leaves it out"});
  }
}

bool ThemeLinter::isPlainFile(const char* name, std::vector<ThemeFinding>* findings) const {
  std::error_code ec;
  // symlink_status looks at the entry itself. With status a link to a good file would pass as a
  // regular file, and the symlink branch would never be reached.
  fs::file_status status = fs::symlink_status(folder() / name, ec);
  std::string problem;
  if (status.type() == fs::file_type::not_found) {
    problem = std::string(name) == ThemeStore::kInfoFileName
                  ? "missing: every colour of the theme reads as 0.0 (black)"
                  : "missing: the banner shows only the background colour";
  } else if (status.type() == fs::file_type::symlink) {
    problem = "a symbolic link: a theme holds its files themselves";
  } else if (status.type() == fs::file_type::directory) {
    problem = "a folder, not a file";
  } else if (status.type() != fs::file_type::regular) {
    // The type is tested before `ec` because a missing file may set `ec` too. Here `ec` tells a
    // failed query from an entry of another kind, such as a FIFO or socket.
    problem = ec ? fmt::format("cannot be read: {}", ec.message()) : "not a regular file";
  }
  if (problem.empty()) {
    return true;
  }
  findings->push_back({fileName(name), Severity::Error, std::move(problem)});
  return false;
}

std::vector<ThemeFinding> ThemeLinter::lint() const {
  std::vector<ThemeFinding> findings;
  std::error_code ec;
  // This follows links, so a link to a theme folder is accepted, while a link that leads nowhere
  // counts as not found.
  fs::file_status status = fs::status(_dir, ec);
  if (status.type() == fs::file_type::not_found) {
    findings.push_back({_dir, Severity::Error, "no such folder"});
    return findings;
  }
  if (!fs::is_directory(status) || folder().empty()) {
    findings.push_back({_dir, Severity::Error, "not a theme folder"});
    return findings;
  }
  if (!checkName(themeName(), &findings)) {
    return findings;
  }
  checkEntries(&findings);
  Ref<NSDictionary> info = readInfo(&findings);
  // This pointer owns the bitmap while checkContrast works on the raw one. A null picture is fine
  // there: the text is then measured against the background colour alone.
  std::shared_ptr<const ImageBitmap> picture = readPicture(&findings);
  if (info != nullptr) {
    checkContrast(*info, picture.get(), &findings);
  }
  return findings;
}

// Each way of returning null adds exactly one finding, so the caller has nothing to report itself.
Ref<NSDictionary> ThemeLinter::readInfo(std::vector<ThemeFinding>* findings) const {
  std::string file = fileName(ThemeStore::kInfoFileName);
  ByteBuffer buffer;
  if (!isPlainFile(ThemeStore::kInfoFileName, findings)) {
    return nullptr;
  }
  // The bytes through the device root, as the deliverables read them.
  if (!DeviceRoot::readFile((folder() / ThemeStore::kInfoFileName).string(),
                            NSPropertyListSerialization::kMaximumFileSize, &buffer)) {
    // errno still comes from readFile here, and EFBIG is its sign for a file over the limit. The
    // shift by 20 turns bytes into MiB: 2097152 gives 2.
    findings->push_back({file, Severity::Error,
                         errno == EFBIG
                             ? fmt::format("over the {} MiB that a property list may hold",
                                           NSPropertyListSerialization::kMaximumFileSize >> 20)
                             : fmt::format("cannot be read: {}", std::strerror(errno))});
    return nullptr;
  }
  std::string_view bytes = buffer.view();
  PropertyListResult result = NSPropertyListSerialization::propertyListWithData(bytes);
  // Worked out before the result is checked, because the error message names the form as well as
  // the two warnings further down.
  std::string_view format = plistFormat(bytes);
  if (!result.ok()) {
    const char* reason = result.error() == PropertyListError::TooDeep    ? "nested too deeply"
                         : result.error() == PropertyListError::TooLarge ? "too large"
                                                                         : "malformed";
    findings->push_back(
        {file, Severity::Error,
         fmt::format("not a property list that the platform reads ({} {}): the theme reads as "
                     "empty, every colour black",
                     reason, format)});
    return nullptr;
  }
  // Other root types, such as an array or a string, parse well but come out of the cast as null.
  auto info = ref_cast<NSDictionary>(result.value());
  if (info == nullptr) {
    findings->push_back({file, Severity::Error,
                         "its root is not a dictionary: the theme reads as empty, every colour "
                         "black"});
    return nullptr;
  }
  if (format == "binary") {
    findings->push_back({file, Severity::Warning,
                         "a binary property list: the platform reads it, but the app writes "
                         "XML, which people can read and review (plutil -convert xml1)"});
  } else if (format == "OpenStep text") {
    findings->push_back({file, Severity::Warning,
                         "an old OpenStep text property list: the platform reads it, but its "
                         "plain values are strings; write XML as the app does"});
  }
  ThemeInfoKeys::check(*info, file, findings);
  return info;
}

// Called after UIImage has refused the file. It reads the file again and tries the specific
// reasons first: unreadable or too big, then too many pixels, and last the general one.
std::string ThemeLinter::unreadablePicture() const {
  ByteBuffer file;
  if (!DeviceRoot::readFile((folder() / ThemeStore::kPictureFileName).string(),
                            ImageCodec::kMaximumEncodedBytes, &file)) {
    return errno == EFBIG ? fmt::format("over the {} MiB that a picture file may hold",
                                        ImageCodec::kMaximumEncodedBytes >> 20)
                          : fmt::format("cannot be read: {}", std::strerror(errno));
  }
  std::string_view head = file.view();
  // A PNG's size stands in its first chunk.
  if (head.starts_with("\x89PNG\r\n\x1a\n") && head.size() >= 24 && head.substr(12, 4) == "IHDR") {
    // A PNG has 8 signature bytes, a 4-byte chunk length and "IHDR" at 12, then the width at 16
    // and the height at 20, which is why 24 bytes are required above. Numbers are big-endian: 00
    // 00 02 80 is 2 * 256 + 128 = 640. Going through uint8_t keeps a byte of 0x80 or more from
    // turning negative.
    auto be32 = [&](std::size_t at) {
      return std::uint32_t{std::uint8_t(head[at])} << 24 |
             std::uint32_t{std::uint8_t(head[at + 1])} << 16 |
             std::uint32_t{std::uint8_t(head[at + 2])} << 8 | std::uint8_t(head[at + 3]);
    };
    if (!ImageCodec::withinLimits(be32(16), be32(20))) {
      return fmt::format("{} x {} pixels, over the limits of the platform ({} pixels a side, "
                         "{} MiB of pixels)",
                         be32(16), be32(20), ImageCodec::kMaximumSide,
                         ImageCodec::kMaximumDecodedBytes >> 20);
    }
  }
  return "not a PNG or JPEG picture that the platform reads (or cut short)";
}

std::shared_ptr<const ImageBitmap>
ThemeLinter::readPicture(std::vector<ThemeFinding>* findings) const {
  std::string file = fileName(ThemeStore::kPictureFileName);
  if (!isPlainFile(ThemeStore::kPictureFileName, findings)) {
    return nullptr;
  }
  Ref<UIImage> image =
      UIImage::imageWithContentsOfFile((folder() / ThemeStore::kPictureFileName).string());
  if (image == nullptr) {
    findings->push_back({file, Severity::Error,
                         unreadablePicture() + ": the banner shows only the background colour"});
    return nullptr;
  }
  std::shared_ptr<const ImageBitmap> bitmap = image->bitmap();
  // An image object can exist without usable pixels, so the bitmap needs its own check before its
  // contrast can be measured.
  if (bitmap == nullptr) {
    findings->push_back({file, Severity::Error,
                         "its header reads, but its pixels do not decode: the banner shows "
                         "nothing of it"});
    return nullptr;
  }
  if (!image->isPNG()) {
    findings->push_back({file, Severity::Warning,
                         "JPEG data under a .png name: the platform reads it, but the app "
                         "writes PNG"});
  }
  std::uint32_t w = image->pixelWidth(), h = image->pixelHeight();
  if (w != kPictureWidth || h != kPictureHeight) {
    // Cross-multiplying compares the shapes without rounding, and 64 bits hold the products. 320 x
    // 500 gives 320000 on both sides and is "scaled"; 640 x 960 gives 640000 against 614400 and is
    // "distorted".
    bool sameShape = std::uint64_t{w} * kPictureHeight == std::uint64_t{h} * kPictureWidth;
    findings->push_back(
        {file, Severity::Warning,
         fmt::format("{} x {} pixels: the banner stretches it over {} x {} pixels (320 x 500 "
                     "points), so it shows {}",
                     w, h, kPictureWidth, kPictureHeight, sameShape ? "scaled" : "distorted")});
  }
  // Format and size only warn, so the bitmap still goes on to the contrast check.
  return bitmap;
}

void ThemeLinter::checkContrast(const NSDictionary& info, const ImageBitmap* picture,
                                std::vector<ThemeFinding>* findings) const {
  auto colour = [&](const char* r, const char* g, const char* b) {
    return BannerContrast::Colour{ThemeInfoKeys::component(info, r),
                                  ThemeInfoKeys::component(info, g),
                                  ThemeInfoKeys::component(info, b)};
  };
  // One object serves both texts, since the title and the message are measured against the same
  // backdrop.
  BannerContrast contrast(picture,
                          colour(ThemeStore::kBackgroundColorR, ThemeStore::kBackgroundColorG,
                                 ThemeStore::kBackgroundColorB));
  const char* behind = picture != nullptr ? "the picture's top band" : "the background colour";
  struct Text {
    const char* what;
    BannerContrast::Colour colour;
  };
  const Text texts[] = {
      {"title",
       colour(ThemeStore::kTitleColorR, ThemeStore::kTitleColorG, ThemeStore::kTitleColorB)},
      {"message",
       colour(ThemeStore::kMessageColorR, ThemeStore::kMessageColorG, ThemeStore::kMessageColorB)},
  };
  std::string file = fileName(ThemeStore::kInfoFileName);
  for (const Text& text : texts) {
    double ratio = contrast.average(text.colour);
    BannerContrast::Row worst = contrast.worstRow(text.colour);
    std::string subject =
        fmt::format("the {} colour {} on {}", text.what, colourText(text.colour), behind);
    // The branches run from worst to mildest, so each text gets at most one finding. An average of
    // 2.9 is an error and 4.2 a warning; 5.0 with a worst row of 2.5 reaches the last branch,
    // which names that row.
    if (ratio < kUnreadable) {
      findings->push_back(
          {file, Severity::Error,
           fmt::format("{}: contrast {:.1f}:1, too low to read (at least {:.1f}:1 wanted)", subject,
                       ratio, kHardToRead)});
    } else if (ratio < kHardToRead) {
      findings->push_back(
          {file, Severity::Warning,
           fmt::format("{}: contrast {:.1f}:1, hard to read (at least {:.1f}:1 wanted)", subject,
                       ratio, kHardToRead)});
    } else if (worst.ratio < kUnreadable) {
      findings->push_back(
          {file, Severity::Warning,
           fmt::format("{}: row {} of the picture washes the text out (contrast {:.1f}:1)", subject,
                       worst.index, worst.ratio)});
    }
  }
}
