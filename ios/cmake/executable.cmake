# Makes a device target a position-independent executable that starts as its slice's iOS reads
# it. arm64 (iOS 7): LC_MAIN at main. armv7 from iOS 5, whose dyld knows no LC_MAIN, all the
# armv7 linker writes: the entry is `start` (ios/sdk/crt/start.cpp, what the vendor's C start
# file would give), and ios/linker/unixthread-entry makes the link's LC_MAIN the LC_UNIXTHREAD
# that names it. Hidden symbols, as the binding's: the armv7 linker misplaces calls to weak
# symbols of default visibility.
include_guard()
include("${CMAKE_CURRENT_LIST_DIR}/stubs.cmake")

function(vantrel_device_executable target)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
                         ${VANTREL_DEVICE_COMPILE_OPTIONS})
  target_link_options(${target} PRIVATE -Wl,-dead_strip)
  vantrel_link_stubs(${target} ${ARGN})
  if(VANTREL_DEVICE_ARCH STREQUAL "armv7")
    target_sources(${target} PRIVATE "${vantrel_ios}/sdk/crt/start.cpp")
    target_link_options(${target} PRIVATE -Wl,-e,start)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${Python3_EXECUTABLE} "${vantrel_ios}/linker/unixthread-entry"
              $<TARGET_FILE:${target}>
      COMMENT "${target}: the entry point as iOS 5 reads it")
  endif()
endfunction()
