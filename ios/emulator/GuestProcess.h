// One guest image in its own emulated process: the CPU, the heap, the imports with the C
// library and the runtime model over the host platform's classes, the image loaded (classes
// it imports found by name) and its initialisers run.
#pragma once

#include "EmulationTrace.h"
#include "GuestCpu.h"
#include "GuestHeap.h"
#include "HostImports.h"
#include "LoadedImage.h"
#include "MachOImage.h"
#include "ObjcRuntimeModel.h"

#include <optional>
#include <set>
#include <span>
#include <string>

class GuestProcess {
public:
  // The trace outlives the process; imports may be added before load().
  GuestProcess(GuestArch arch, EmulationTrace& trace);

  // Reads arch's slice of file, loads it and runs its initialisers; false with the reason.
  bool load(std::span<const std::uint8_t> file, std::string* error);

  GuestCpu cpu;
  GuestHeap heap;
  HostImports imports;
  ObjcRuntimeModel runtime;
  std::optional<MachOImage> image;
  std::optional<LoadedImage> loaded;
};
