# Links a device target against the SDK's stubs of the named libraries (ios/sdk/stubs/*.tbd);
# on armv7 through the linker wrapper ios/linker/ld64-armv7, relinking when it changes.
include_guard()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

get_filename_component(vantrel_ios "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

function(vantrel_link_stubs target)
  set(stubs "${vantrel_ios}/sdk/stubs")
  if(VANTREL_DEVICE_ARCH STREQUAL "arm64")
    # ld64.lld reads the .tbd lists as they are.
    foreach(library IN LISTS ARGN)
      target_link_libraries(${target} PRIVATE "${stubs}/${library}.tbd")
    endforeach()
    return()
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${vantrel_ios}/linker/ld64-armv7")
  # The older linker reads dylibs only: each list becomes a dylib of the same install name
  # that defines its symbols and holds nothing else.
  foreach(library IN LISTS ARGN)
    set(stub "${CMAKE_BINARY_DIR}/stubs/${library}.dylib")
    if(NOT TARGET stub-${library})
      add_custom_command(OUTPUT "${stub}"
        COMMAND ${Python3_EXECUTABLE} "${vantrel_ios}/linker/stub-dylib" "${stubs}/${library}.tbd"
                ${VANTREL_DEVICE_ARCH} "${stub}"
        DEPENDS "${stubs}/${library}.tbd" "${vantrel_ios}/linker/stub-dylib"
        COMMENT "Stub dylib ${library} (${VANTREL_DEVICE_ARCH})")
      add_custom_target(stub-${library} DEPENDS "${stub}")
    endif()
    add_dependencies(${target} stub-${library})
    target_link_libraries(${target} PRIVATE "${stub}")
  endforeach()
endfunction()
