// One slice of a Mach-O dylib or executable as the loader needs it: segments, the pointers to
// rebase, the imports to bind (lazy ones included), the initialisers, the defined symbols and,
// for an executable, its entry point.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class GuestArch { Armv7, Arm64 };

struct MachOSegment {
  std::string name;
  std::uint64_t address = 0, size = 0, fileOffset = 0, fileSize = 0;
  // An executable's __PAGEZERO: no access, nothing of it is mapped.
  bool reserved = false;
};

struct MachOBind {
  std::uint64_t address = 0; // unslid
  std::string symbol;        // as in the symbol table, leading underscore included
  std::int64_t addend = 0;
  bool weakImport = false;
};

class MachOImage {
public:
  enum class Kind { Dylib, Executable };

  // The slice of arch in a fat or thin file; nothing, with a one-line reason, when the file is
  // not a dylib or executable of that architecture or its load commands or fixups are
  // malformed.
  static std::optional<MachOImage> read(std::span<const std::uint8_t> file, GuestArch arch,
                                        std::string* error);
  static const char* archName(GuestArch arch);

  GuestArch arch() const { return arch_; }
  unsigned pointerSize() const { return arch_ == GuestArch::Arm64 ? 8 : 4; }
  Kind kind() const { return kind_; }
  // MH_PIE: the executable may be loaded at any slide.
  bool positionIndependent() const { return pie_; }
  // An executable's entry, unslid (a Thumb function's low bit set); 0 for a dylib. LC_MAIN
  // names main, which dyld calls; LC_UNIXTHREAD (what iOS 5 reads) the code the kernel starts
  // with argc, argv and the environment on the stack.
  std::uint64_t entry() const { return entry_; }
  bool entryFromKernel() const { return entryFromKernel_; }
  const std::vector<MachOSegment>& segments() const { return segments_; }
  // The slice's bytes, which segments' file offsets index.
  std::span<const std::uint8_t> bytes() const { return bytes_; }
  // Unslid addresses of the pointers that hold unslid addresses.
  const std::vector<std::uint64_t>& rebases() const { return rebases_; }
  const std::vector<MachOBind>& binds() const { return binds_; }
  // Unslid addresses of the initialiser pointers, in the order they run.
  const std::vector<std::uint64_t>& initializerPointers() const { return initializers_; }
  // Defined external symbols; a Thumb function's address has its low bit set.
  const std::map<std::string, std::uint64_t>& symbols() const { return symbols_; }
  // Lowest and highest (exclusive) unslid addresses of the mapped segments.
  std::uint64_t lowAddress() const;
  std::uint64_t highAddress() const;

private:
  bool parse(std::string* error);
  bool readRebases(std::span<const std::uint8_t> opcodes, std::string* error);
  bool readBinds(std::span<const std::uint8_t> opcodes, bool lazy, std::string* error);
  bool readSymbols(std::uint32_t symbolOffset, std::uint32_t count, std::uint32_t stringOffset,
                   std::uint32_t stringSize, std::string* error);

  GuestArch arch_ = GuestArch::Arm64;
  Kind kind_ = Kind::Dylib;
  bool pie_ = false;
  std::uint64_t entry_ = 0;
  bool entryFromKernel_ = false;
  std::vector<std::uint8_t> bytes_;
  std::vector<MachOSegment> segments_;
  std::vector<std::uint64_t> rebases_;
  std::vector<MachOBind> binds_;
  std::vector<std::uint64_t> initializers_;
  std::map<std::string, std::uint64_t> symbols_;
};
