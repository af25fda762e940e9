// The device's photo library: pictures copied in from the host under their own names.
#pragma once

#include "DeviceTree.h"

#include <string>
#include <string_view>
#include <vector>

class PhotoLibrary {
public:
  static constexpr const char* kFolder = "/var/mobile/Media/DCIM/100APPLE";

  explicit PhotoLibrary(const DeviceTree& device) : _device(device) {}

  // Copies the host files in, replacing a photo of the same name. Every file is read and
  // checked first: when one is not a PNG or JPEG picture, nothing is copied.
  bool add(const std::vector<std::string>& hostFiles, std::string* error) const;

  // Whether the bytes start like a PNG or a JPEG file.
  static bool isPicture(std::string_view bytes);

private:
  const DeviceTree& _device;
};
