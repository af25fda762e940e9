# armv7 devices from iOS 5.0, the first firmware with the C++ library the extension links.
# ld64.lld-14 cannot link clang's movw/movt pairs for armv7, so lld 13's older Darwin linker
# does, against stub dylibs made from the same .tbd lists (it reads no .tbd).
set(VANTREL_DEVICE_ARCH armv7)
set(VANTREL_DEVICE_MINIMUM 5.0)
set(VANTREL_DEVICE_TRIPLE armv7-apple-ios${VANTREL_DEVICE_MINIMUM})
set(VANTREL_DEVICE_LINKER_FLAGS
    "-fuse-ld=${CMAKE_CURRENT_LIST_DIR}/../linker/ld64-armv7 -mlinker-version=300 -Wl,-sdk_version,6.0")
# That linker writes the Thumb-to-ARM shim of a tail call into an import as `add pc, pc`,
# which jumps to twice its own address: no tail calls, so no shims.
set(VANTREL_DEVICE_COMPILE_OPTIONS -fno-optimize-sibling-calls)
include(${CMAKE_CURRENT_LIST_DIR}/device.cmake)
