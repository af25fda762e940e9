// Free room at the heap's top, for a measure's large buffers. With the allocator pinned (never
// trimmed, a fixed mapping threshold of 1 MiB), a block of a megabyte or more comes from free
// room on the heap where there is enough, or else from a mapping of its own, whose pages are
// faulted in anew each time. Which of the two a measure got depended on what ran before it (the
// photo banner's repetitions ranged from 0.3 to 1.03 x). An application doing the same work
// again reuses its memory (glibc's threshold grows to a freed mapping's size), as the measures
// do once there is room.
#pragma once

namespace heap_room {

// 64 MiB of room, made of blocks below the mapping threshold and freed: they merge into the
// heap's top, which is never handed back.
void make();

} // namespace heap_room
