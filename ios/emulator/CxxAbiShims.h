// The C++ ABI library functions a guest image imports that look at its own data: the type
// information classes' vtables (their addresses tell the kinds of type_info apart) and
// __dynamic_cast, which walks the guest's type_info graph as libc++abi does.
#pragma once

class GuestCpu;
class GuestHeap;
class HostImports;

class CxxAbiShims {
public:
  static void addTo(HostImports& imports, GuestCpu& cpu, GuestHeap& heap);
};
