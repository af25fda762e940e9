// Checks a theme folder the way the two deliverables will read it: its name, its Info.plist
// (through the host platform's property-list reader) and its picture (through UIImage), and
// whether the banner's text stands out from the picture.
#pragma once

#include "ThemeFinding.h"

#include "Foundation/NSDictionary.h"
#include "UIKit/UIImage.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class ThemeLinter {
public:
  // The host platform reads device paths; with the device root at "/", a host path is one.
  // False when another root is already set.
  static bool useHostFileSystem(std::string* error);

  // `dir` as the user gave it: the findings name files under it.
  explicit ThemeLinter(std::string dir);

  std::vector<ThemeFinding> lint() const;

  // The theme's name: the folder's own name ("." stands for the folder it names); "" when the
  // folder does not exist.
  std::string themeName() const;
  // The folder, absolute and with links resolved.
  std::filesystem::path folder() const;

  // "DIR/name", as the findings name a file.
  std::string fileName(const char* name) const;

  static constexpr std::uint32_t kPictureWidth = 640, kPictureHeight = 1000;

private:
  // False when the folder cannot be a theme at all.
  bool checkName(const std::string& name, std::vector<ThemeFinding>* findings) const;
  void checkEntries(std::vector<ThemeFinding>* findings) const;
  bool isPlainFile(const char* name, std::vector<ThemeFinding>* findings) const;
  Ref<NSDictionary> readInfo(std::vector<ThemeFinding>* findings) const;
  std::shared_ptr<const ImageBitmap> readPicture(std::vector<ThemeFinding>* findings) const;
  // Why UIImage refused the picture.
  std::string unreadablePicture() const;
  void checkContrast(const NSDictionary& info, const ImageBitmap* picture,
                     std::vector<ThemeFinding>* findings) const;

  std::string _dir;
};
