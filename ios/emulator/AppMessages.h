// The host's answers to the UIKit messages the app sends (windows, views, the view
// controller, the table view and its cells, buttons and sliders, index paths, action sheets,
// alert views, the image picker, the file manager's writes) and the UIKit functions it calls,
// with the host platform's own classes; delegates, data sources and targets are the guest's.
#pragma once

class GuestHeap;
class HostImports;
class ObjcRuntimeModel;

class AppMessages {
public:
  static void addTo(ObjcRuntimeModel& runtime, HostImports& imports, GuestHeap& heap);
};
