#include "HeapRoom.h"

#include <cstdlib>
#include <vector>

namespace heap_room {

void make() {
  constexpr std::size_t kRoom = 64u << 20, kBlock = 512u << 10;
  std::vector<void*> blocks;
  for (std::size_t made = 0; made < kRoom; made += kBlock) {
    blocks.push_back(std::malloc(kBlock));
  }
  for (void* block : blocks) {
    std::free(block);
  }
}

} // namespace heap_room
