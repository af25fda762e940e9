# arm64 devices, iOS 7.0 and later, linked by ld64.lld-14 straight from the .tbd stubs.
set(VANTREL_DEVICE_ARCH arm64)
set(VANTREL_DEVICE_MINIMUM 7.0)
set(VANTREL_DEVICE_TRIPLE arm64-apple-ios${VANTREL_DEVICE_MINIMUM})
set(VANTREL_DEVICE_LINKER_FLAGS "-fuse-ld=lld")
include(${CMAKE_CURRENT_LIST_DIR}/device.cmake)
