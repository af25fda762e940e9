// The allocator's behaviour pinned for the whole benchmark process, so that a measure and its
// floor pay the same: glibc otherwise trims the heap top and moves its mmap threshold as blocks
// come and go, and whichever side frees last pays the next brk and its page faults. Freed memory
// stays with the process, large blocks always come from mmap, and one arena serves every thread.
#include <malloc.h>

namespace {

[[maybe_unused]] const bool pinned = [] {
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, 1 << 20); // fixed: a set threshold no longer adapts
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  return true;
}();

} // namespace
