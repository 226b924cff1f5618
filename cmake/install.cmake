# Install rules and the exported CMake package of the component set, all
# under names of its own so that it collides with no other package, in
# three parts (the Debian packages of cmake/package.cmake):
#   runtime  LIBDIR/liboglview-<name>.so.1* (cmake/library_names.cmake)
#   dev      LIBDIR/liboglview-<name>.so (or the static .a); the public
#            headers under include/oglview/{platform,framework,components}/
#            (programs write "components/ogl_view.h" and get include/oglview
#            from the package, as in the project's own tree); bin/formconv,
#            which oglview_add_form runs; LIBDIR/cmake/oglview/
#            (oglviewConfig.cmake + version file, major version must match,
#            the targets oglview::components, ::framework, ::platform, ...
#            and oglview::formconv, oglview_add_form); LIBDIR/pkgconfig/oglview.pc
#   tools    bin/formshot, formview, cube-demo, orbit-viewer
# LIBDIR is Debian's multiarch directory (lib/x86_64-linux-gnu) on Debian,
# whatever the prefix, as Debian's own packages install; lib elsewhere.
# Installed files carry no RUNPATH: the package's libraries are in a
# directory the dynamic linker searches (an install under another prefix
# needs LD_LIBRARY_PATH, as any library there does); the build tree keeps
# the RUNPATH of its own directories that its tests run with.
# GNUInstallDirs picks the multiarch directory only for the prefix /usr, so
# it is chosen here, once per tree: a libdir the user set is kept; the
# default "lib" GNUInstallDirs chose in a tree configured before this rule
# (its help string says so) is replaced.
if(CMAKE_LIBRARY_ARCHITECTURE AND EXISTS /etc/debian_version AND NOT OGLVIEW_LIBDIR_CHOSEN)
  get_property(_libdir_help CACHE CMAKE_INSTALL_LIBDIR PROPERTY HELPSTRING)
  if(NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR} OR
     (CMAKE_INSTALL_LIBDIR STREQUAL "lib" AND _libdir_help STREQUAL "Object code libraries (lib)"))
    set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH
      "Object code libraries (lib/${CMAKE_LIBRARY_ARCHITECTURE}, Debian's multiarch directory)" FORCE)
  endif()
endif()
set(OGLVIEW_LIBDIR_CHOSEN ON CACHE INTERNAL "CMAKE_INSTALL_LIBDIR was chosen (cmake/install.cmake)")
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(OGLVIEW_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/oglview)
set(OGLVIEW_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/oglview)

# What a program using the installed libraries needs besides their link
# libraries: C++20 for the headers and, from a sanitizer build, the
# sanitizer runtimes the libraries were built against.
foreach(lib ${OGLVIEW_LIBRARIES})
  set_property(TARGET ${lib} APPEND PROPERTY INTERFACE_COMPILE_FEATURES cxx_std_20)
  if(SANITIZE)
    set_property(TARGET ${lib} APPEND PROPERTY INTERFACE_LINK_OPTIONS
      $<INSTALL_INTERFACE:-fsanitize=address,undefined>)
  endif()
endforeach()

install(TARGETS ${OGLVIEW_LIBRARIES}
  EXPORT oglviewTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  INCLUDES DESTINATION ${OGLVIEW_INCLUDE_DIR})

# The public headers; the backends' own (platform/x11/, wayland/, ...) stay out.
foreach(dir framework components)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/ DESTINATION ${OGLVIEW_INCLUDE_DIR}/${dir} COMPONENT dev
    FILES_MATCHING PATTERN "*.h")
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/platform/platform.h ${PROJECT_SOURCE_DIR}/platform/base.h
  ${PROJECT_SOURCE_DIR}/platform/error.h ${PROJECT_SOURCE_DIR}/platform/keys.h
  ${PROJECT_SOURCE_DIR}/platform/export.h
  DESTINATION ${OGLVIEW_INCLUDE_DIR}/platform COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/platform/headless/headless.h DESTINATION ${OGLVIEW_INCLUDE_DIR}/platform/headless
  COMPONENT dev)

# formconv, exported for oglview_add_form, goes with the development files;
# the other programs with the tools (the exported targets name only what the
# dev part installs, which find_package checks is there).
install(TARGETS formconv EXPORT oglviewTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT dev)
install(TARGETS formshot formview cube-demo orbit-viewer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)

install(EXPORT oglviewTargets NAMESPACE oglview:: DESTINATION ${OGLVIEW_CMAKE_DIR} COMPONENT dev)

# The package's dependencies: shared libraries hand on only their public
# ones (GL, GLU and libepoxy from the components, FreeType and HarfBuzz from
# the text engine); static ones all of them.
set(OGLVIEW_SHARED ${BUILD_SHARED_LIBS})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/oglviewConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/oglviewConfig.cmake
  INSTALL_DESTINATION ${OGLVIEW_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/oglviewConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/oglviewConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/oglviewConfigVersion.cmake
  ${CMAKE_CURRENT_LIST_DIR}/FindGLU.cmake
  ${CMAKE_CURRENT_LIST_DIR}/FindEpoxy.cmake
  ${CMAKE_CURRENT_LIST_DIR}/oglview_add_form.cmake
  ${CMAKE_CURRENT_LIST_DIR}/oglview_embed_form.cmake
  DESTINATION ${OGLVIEW_CMAKE_DIR} COMPONENT dev)

# pkg-config: relocatable (the prefix is found from the file's own place).
file(RELATIVE_PATH OGLVIEW_PC_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" OGLVIEW_PC_PREFIX "${OGLVIEW_PC_PREFIX}")
# The components and framework libraries register their classes when they
# load: kept among a program's needed libraries although it may call
# nothing in them (Debian links --as-needed), their registrations kept in a
# static link.
set(OGLVIEW_PC_LIBS " -Wl,--push-state,--no-as-needed -loglview-components -loglview-framework -Wl,--pop-state")
foreach(name text models streams core platform base)
  string(APPEND OGLVIEW_PC_LIBS " -loglview-${name}")
endforeach()
if(OGLVIEW_SHARED)
  set(OGLVIEW_PC_REQUIRES_PRIVATE "")
  set(OGLVIEW_PC_LIBS_PRIVATE "")
else()
  set(OGLVIEW_PC_REQUIRES_PRIVATE "freetype2 harfbuzz x11 x11-xcb xcb xcb-glx libpng wayland-client wayland-egl wayland-cursor xkbcommon libdecor-0 fontconfig fribidi")
  set(OGLVIEW_PC_LIBS_PRIVATE "-lEGL -lGLX")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/oglview.pc.in ${CMAKE_CURRENT_BINARY_DIR}/oglview.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/oglview.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
