# What each device project (ios/dylib, ios/app, ios/tests/guest) sets after project(): C++20
# without extensions, a small release build unless another is asked for, and vantrel_root.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE MinSizeRel)
endif()
get_filename_component(vantrel_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
