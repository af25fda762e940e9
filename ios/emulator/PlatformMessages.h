// The messages that the device's Foundation and UIKit answer for the extension, answered by
// the host platform's own classes: the guest's objects stand for host objects, so a file is
// read, a property list parsed and a colour clamped exactly as in the simulator. Only what the
// device's classes declare is answered; anything else stops the guest as unrecognized.
#pragma once

class ObjcRuntimeModel;

class PlatformMessages {
public:
  static void addTo(ObjcRuntimeModel& runtime);
};
