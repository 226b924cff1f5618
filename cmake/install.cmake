# Install rules and the exported CMake package of the component set:
# the static libraries platform, framework_core, framework_streams, framework
# and components, their headers
# under include/ (as framework/..., platform/..., components/...), and
# lib/cmake/oglview/ with oglviewConfig.cmake, so that another program's
# find_package(oglview) gives the targets oglview::components,
# oglview::framework and oglview::platform with their X11, GL and GLU needs.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(OGLVIEW_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/oglview)

# What a program using the installed libraries needs besides their link
# libraries: C++20 for the headers and, from a sanitizer build, the
# sanitizer runtimes the libraries were built against.
foreach(lib platform_base platform framework_core framework_streams framework models text components)
  set_property(TARGET ${lib} APPEND PROPERTY INTERFACE_COMPILE_FEATURES cxx_std_20)
  if(SANITIZE)
    set_property(TARGET ${lib} APPEND PROPERTY INTERFACE_LINK_OPTIONS
      $<INSTALL_INTERFACE:-fsanitize=address,undefined>)
  endif()
endforeach()

install(TARGETS platform_base platform framework_core framework_streams framework models text components
  EXPORT oglviewTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The public headers; platform/x11/ is the platform layer's inside and stays out.
foreach(dir framework components)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${dir}
    FILES_MATCHING PATTERN "*.h")
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/platform/platform.h ${PROJECT_SOURCE_DIR}/platform/base.h ${PROJECT_SOURCE_DIR}/platform/error.h ${PROJECT_SOURCE_DIR}/platform/keys.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/platform)

# The form-stream converter, for programs that keep their forms as text.
install(TARGETS formconv formshot formview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(EXPORT oglviewTargets NAMESPACE oglview:: DESTINATION ${OGLVIEW_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/oglviewConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/oglviewConfig.cmake
  INSTALL_DESTINATION ${OGLVIEW_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/oglviewConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/oglviewConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/oglviewConfigVersion.cmake
  ${CMAKE_CURRENT_LIST_DIR}/FindGLU.cmake
  ${CMAKE_CURRENT_LIST_DIR}/FindEpoxy.cmake
  DESTINATION ${OGLVIEW_CMAKE_DIR})
