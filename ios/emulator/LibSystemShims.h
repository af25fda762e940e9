// The C library and C++ runtime functions a device image imports, run on the host over guest
// memory: allocation (GuestHeap), string and memory functions, static-initialisation guards,
// the stack protector. What only a failing program calls (throwing, abort, pure virtual
// calls, dyld's lazy binder, which is never reached because every import is bound at load)
// stops the guest with its name.
#pragma once

class GuestCpu;
class GuestHeap;
class HostImports;

class LibSystemShims {
public:
  static void addTo(HostImports& imports, GuestCpu& cpu, GuestHeap& heap);
};
