// The device's photo library: pictures copied in from the host under their own names, or a
// free one when that is taken.
#pragma once

#include "DeviceTree.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

class PhotoLibrary {
public:
  static constexpr const char* kFolder = "/var/mobile/Media/DCIM/100APPLE";

  explicit PhotoLibrary(const DeviceTree& device) : _device(device) {}

  struct Added {
    std::string given; // the host file's name
    std::string name;  // the photo's name in the library
  };

  // Copies the host files in. A photo never replaces another: one whose name is taken (in the
  // library, or by an earlier file of the same call) gets the next free name, see freeName.
  // Every file is read and checked first: when one is not a PNG or JPEG picture, nothing is
  // copied; when a write fails, the photos this call added are removed again.
  bool add(const std::vector<std::string>& hostFiles, std::vector<Added>* added,
           std::string* error) const;

  // The name a photo gets when its own is taken: a numbered one takes the next free number of
  // its series ("IMG_0001.JPG" gives "IMG_0002.JPG"), any other "Lake 2.png", "Lake 3.png", ...
  static std::string freeName(const std::string& name, const std::set<std::string>& taken);

  // Whether the bytes start like a PNG or a JPEG file.
  static bool isPicture(std::string_view bytes);

private:
  const DeviceTree& _device;
};
