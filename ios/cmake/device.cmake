# What both device toolchains share: clang 14's Darwin target over the project's own SDK
# (ios/sdk: the C headers, a __config_site for Debian's libc++ headers, and .tbd stubs).
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR ${VANTREL_DEVICE_ARCH})
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET ${VANTREL_DEVICE_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${VANTREL_DEVICE_TRIPLE})
set(CMAKE_OSX_ARCHITECTURES "")
set(CMAKE_OSX_DEPLOYMENT_TARGET "")

get_filename_component(VANTREL_SDK "${CMAKE_CURRENT_LIST_DIR}/../sdk" ABSOLUTE)
set(CMAKE_OSX_SYSROOT "${VANTREL_SDK}")
set(CMAKE_SYSROOT "${VANTREL_SDK}")

# Debian's libc++ headers serve once the vendor availability markup is on again (the copy of
# __config_site comes first); extern templates stay off so that nothing is imported from the
# device's C++ library that an older one may lack.
set(vantrel_device_flags
    "-stdlib=libc++ -isystem ${VANTREL_SDK}/c++ -D_LIBCPP_DISABLE_EXTERN_TEMPLATE")
set(CMAKE_C_FLAGS_INIT "${vantrel_device_flags}")
set(CMAKE_CXX_FLAGS_INIT "${vantrel_device_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-stdlib=libc++ -nostdlib ${VANTREL_DEVICE_LINKER_FLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-stdlib=libc++ -nostdlib ${VANTREL_DEVICE_LINKER_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++ -nostdlib ${VANTREL_DEVICE_LINKER_FLAGS}")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
