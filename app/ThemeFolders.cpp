#include "ThemeFolders.h"

#include "CurrentTheme.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSFileManager.h"
#include "shared/ThemeStore.h"

#include <fmt/core.h>
#include <unistd.h>

namespace {

// A work folder's path that no other folder of this or an earlier run has.
Ref<NSString> workFolder(const char* purpose) {
  static unsigned counter = 0;
  return NSString::stringWithUTF8String(
      fmt::format("{}/{}{}-{}-{}", ThemeStore::kUserThemeDirectory, ThemeFolders::kWorkPrefix,
                  purpose, static_cast<long>(getpid()), ++counter));
}

// The rename under way: a dictionary of its two names, in a work folder of its own so that
// the temporary file of its write is never listed either.
constexpr const char* kRenameFolder = "/var/mobile/Library/Vantrel/.vantrel-rename";
constexpr const char* kRenameNote = "/var/mobile/Library/Vantrel/.vantrel-rename/Rename.plist";
constexpr const char* kFromKey = "From";
constexpr const char* kToKey = "To";

Ref<NSString> themeFolder(const Ref<NSString>& name) {
  return NSString::stringWithFormat(ThemeStore::kUserThemeFolderFormat, name);
}

Ref<NSString> inFolder(const char* format, const Ref<NSString>& folder) {
  return NSString::stringWithFormat(format, folder);
}

// Without a count change: the listing may hold a hundred thousand names.
bool isWork(const Ref<NSObject>& name) {
  auto text = objectCast<NSString>(name.get());
  return text != nullptr && ThemeFolders::isWorkName(text->string());
}

} // namespace

bool ThemeFolders::isWorkName(std::string_view name) {
  return name.substr(0, kWorkPrefix.size()) == kWorkPrefix;
}

ThemeFolders::Failure ThemeFolders::create(const Ref<NSString>& name, const Ref<NSDictionary>& info,
                                           const Ref<NSData>& picture) {
  auto fileManager = NSFileManager::defaultManager();
  Ref<NSString> work = workFolder("new");
  if (!fileManager->createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
          work, false, nullptr, nullptr)) {
    return Failure::folder;
  }
  Failure failure = Failure::none;
  if (!info->writeToFileAtomically(inFolder(ThemeStore::kFolderInfoFormat, work), true)) {
    failure = Failure::info;
  } else if (picture != nullptr && !picture->writeToFileAtomically(
                                       inFolder(ThemeStore::kFolderPictureFormat, work), true)) {
    failure = Failure::picture;
  } else if (!fileManager->moveItemAtPathToPathError(work, themeFolder(name), nullptr)) {
    failure = Failure::move;
  }
  if (failure != Failure::none) {
    // Should this fail too, the next start removes it; it is never listed.
    fileManager->removeItemAtPathError(work, nullptr);
  }
  return failure;
}

ThemeFolders::Failure ThemeFolders::rewrite(const Ref<NSString>& name,
                                            const Ref<NSDictionary>& info,
                                            const Ref<NSData>& picture) {
  auto fileManager = NSFileManager::defaultManager();
  Ref<NSString> infoPath = NSString::stringWithFormat(ThemeStore::kUserThemeInfoFormat, name);
  // The old description is kept to be put back; one that is there but cannot be read could
  // not be, so nothing is changed.
  Ref<NSData> oldInfo = NSData::dataWithContentsOfFile(infoPath);
  if (oldInfo == nullptr && fileManager->fileExistsAtPath(infoPath)) {
    return Failure::info;
  }
  if (!info->writeToFileAtomically(infoPath, true)) {
    return Failure::info;
  }
  if (picture != nullptr &&
      !picture->writeToFileAtomically(
          NSString::stringWithFormat(ThemeStore::kUserThemePictureFormat, name), true)) {
    if (oldInfo != nullptr) {
      oldInfo->writeToFileAtomically(infoPath, true);
    } else {
      fileManager->removeItemAtPathError(infoPath, nullptr);
    }
    return Failure::picture;
  }
  return Failure::none;
}

bool ThemeFolders::remove(const Ref<NSString>& name) {
  auto fileManager = NSFileManager::defaultManager();
  Ref<NSString> work = workFolder("deleted");
  if (!fileManager->moveItemAtPathToPathError(themeFolder(name), work, nullptr)) {
    return false;
  }
  // The theme is gone from the list; what a failed removal leaves goes at the next start.
  fileManager->removeItemAtPathError(work, nullptr);
  return true;
}

bool ThemeFolders::beginRename(const Ref<NSString>& from, const Ref<NSString>& to) {
  auto fileManager = NSFileManager::defaultManager();
  fileManager->createDirectoryAtPathWithIntermediateDirectoriesAttributesError(kRenameFolder, false,
                                                                               nullptr, nullptr);
  bool noted =
      NSDictionary::dictionaryWithObjectsForKeys(NSArray::arrayWithObjects({from, to}),
                                                 NSArray::arrayWithObjects({kFromKey, kToKey}))
          ->writeToFileAtomically(kRenameNote, true);
  if (noted &&
      fileManager->moveItemAtPathToPathError(themeFolder(from), themeFolder(to), nullptr)) {
    return true;
  }
  endRename();
  return false;
}

void ThemeFolders::endRename() {
  NSFileManager::defaultManager()->removeItemAtPathError(kRenameFolder, nullptr);
}

void ThemeFolders::removeLeftovers(const Ref<NSArray>& userThemeNames) {
  auto fileManager = NSFileManager::defaultManager();
  // Only where the move happened and the settings still name the old name: then the current
  // theme has only changed its name.
  Ref<NSDictionary> rename = NSDictionary::dictionaryWithContentsOfFile(kRenameNote);
  Ref<NSString> from = ref_cast<NSString>(rename->objectForKey(kFromKey));
  Ref<NSString> to = ref_cast<NSString>(rename->objectForKey(kToKey));
  if (ThemeStore::isValidThemeName(from) && ThemeStore::isValidThemeName(to) &&
      CurrentTheme::read().names(CurrentTheme::kUserSection, from) &&
      !fileManager->fileExistsAtPath(themeFolder(from)) &&
      fileManager->fileExistsAtPath(themeFolder(to))) {
    CurrentTheme::write(to, ThemeStore::kNo);
  }
  for (const Ref<NSObject>& name : *userThemeNames) {
    if (isWork(name)) {
      fileManager->removeItemAtPathError(themeFolder(ref_cast<NSString>(name)), nullptr);
    }
  }
}

Ref<NSArray> ThemeFolders::withoutWorkNames(const Ref<NSArray>& names) {
  bool anyWork = false;
  for (const Ref<NSObject>& name : *names) {
    if (isWork(name)) {
      anyWork = true;
      break;
    }
  }
  // The listing itself when it holds no work name, as nearly always: a hundred thousand names
  // are not copied (nor counted) only to be thrown away.
  if (!anyWork) {
    return names;
  }
  NSArray::Objects kept;
  for (const Ref<NSObject>& name : *names) {
    if (!isWork(name)) {
      kept.push_back(name);
    }
  }
  return NSArray::arrayWithObjects(std::move(kept));
}
