#include "CxxAbiShims.h"

#include "GuestCall.h"
#include "GuestCpu.h"
#include "GuestHeap.h"
#include "HostImports.h"

#include <cstdint>
#include <fmt/format.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kVtableWords = 16;
constexpr std::size_t kNameLimit = 4096;
constexpr unsigned kDepthLimit = 64, kBaseLimit = 256;
constexpr std::int64_t kVirtualBase = 0x1, kPublicBase = 0x2;
constexpr std::uint64_t kNonUniqueName = std::uint64_t{1} << 63;

// The three kinds of class type_info, by the vtable their first word points into.
struct TypeInfoKinds {
  std::uint64_t plain = 0, single = 0, multiple = 0; // address points (vtable + 2 words)
};

class Walk {
public:
  Walk(GuestCpu& cpu, const TypeInfoKinds& kinds) : cpu_(cpu), kinds_(kinds) {}

  bool same(std::uint64_t a, std::uint64_t b) const {
    if (a == b) {
      return true;
    }
    // The same type may have two type_info objects; their names match.
    std::string x, y;
    return name(a, &x) && name(b, &y) && x == y;
  }

  // Every public subobject of type target inside the object of type type at address.
  void find(std::uint64_t object, std::uint64_t type, std::uint64_t target, bool isPublic,
            unsigned depth, std::vector<std::uint64_t>* found) {
    if (depth > kDepthLimit) {
      throw std::runtime_error("__dynamic_cast: the class hierarchy is too deep");
    }
    if (same(type, target)) {
      if (isPublic) {
        found->push_back(object);
      }
      return;
    }
    unsigned p = cpu_.pointerSize();
    std::uint64_t kind = cpu_.readPointer(type);
    if (kind == kinds_.single) {
      find(object, cpu_.readPointer(type + 2 * p), target, isPublic, depth + 1, found);
    } else if (kind == kinds_.multiple) {
      std::uint32_t count = 0;
      cpu_.read(type + 2 * p + 4, &count, 4);
      if (count > kBaseLimit) {
        throw std::runtime_error("__dynamic_cast: a class with too many bases");
      }
      for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t entry = type + 2 * p + 8 + i * 2 * p;
        std::uint64_t base = cpu_.readPointer(entry);
        auto flags = signedWord(entry + p);
        std::int64_t offset = flags >> 8;
        if ((flags & kVirtualBase) != 0) {
          // The virtual base's offset lies in the object's vtable, offset bytes from its
          // address point.
          offset = signedWord(cpu_.readPointer(object) + static_cast<std::uint64_t>(offset));
        }
        find(object + static_cast<std::uint64_t>(offset), base, target,
             isPublic && (flags & kPublicBase) != 0, depth + 1, found);
      }
    } else if (kind != kinds_.plain) {
      throw std::runtime_error("__dynamic_cast: a type_info of no class kind");
    }
  }

  std::int64_t signedWord(std::uint64_t address) const {
    std::uint64_t v = cpu_.readPointer(address);
    return cpu_.pointerSize() == 8 ? static_cast<std::int64_t>(v)
                                   : static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  }

private:
  bool name(std::uint64_t type, std::string* text) const {
    // arm64 marks a name that is not unique to its image with the top bit.
    std::uint64_t address = cpu_.readPointer(type + cpu_.pointerSize()) & ~kNonUniqueName;
    return cpu_.readCString(address, kNameLimit, text);
  }

  GuestCpu& cpu_;
  const TypeInfoKinds& kinds_;
};

} // namespace

void CxxAbiShims::addTo(HostImports& imports, GuestCpu& cpu, GuestHeap& heap) {
  unsigned p = cpu.pointerSize();
  auto kinds = std::make_shared<TypeInfoKinds>();
  auto vtable = [&](const char* symbol, std::uint64_t* addressPoint) {
    std::uint64_t block = heap.allocate(kVtableWords * p);
    imports.addData(symbol, block);
    *addressPoint = block + 2 * p;
  };
  vtable("__ZTVN10__cxxabiv117__class_type_infoE", &kinds->plain);
  vtable("__ZTVN10__cxxabiv120__si_class_type_infoE", &kinds->single);
  vtable("__ZTVN10__cxxabiv121__vmi_class_type_infoE", &kinds->multiple);

  imports.addFunction("___dynamic_cast", [&cpu, kinds] {
    GuestCall call(cpu);
    std::uint64_t object = call.pointer();
    call.pointer(); // the static type: the search starts from the most derived object anyway
    std::uint64_t target = call.pointer();
    Walk walk(cpu, *kinds);
    if (object == 0) {
      call.returnPointer(0);
      return;
    }
    unsigned size = cpu.pointerSize();
    std::uint64_t vptr = cpu.readPointer(object);
    std::uint64_t mostDerived =
        object + static_cast<std::uint64_t>(walk.signedWord(vptr - 2 * size));
    std::uint64_t dynamicType = cpu.readPointer(vptr - size);
    std::vector<std::uint64_t> found;
    walk.find(mostDerived, dynamicType, target, true, 0, &found);
    // One public subobject of the type, or none (a cast that fails, or is ambiguous).
    call.returnPointer(found.size() == 1 ? found.front() : 0);
  });
}
