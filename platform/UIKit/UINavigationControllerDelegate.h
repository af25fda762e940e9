// What a navigation controller (the image picker is one) tells its delegate. Nothing the
// host platform sends yet; adopted by image picker delegates, as on the device.
#pragma once

class UINavigationControllerDelegate {
public:
  virtual ~UINavigationControllerDelegate() = default;
};
