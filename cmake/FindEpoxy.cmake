# FindEpoxy: the one place that finds libepoxy (the GL entry-point loader:
# epoxy/gl.h and the library) for the build and for programs using the
# installed package (installed beside oglviewConfig.cmake). Gives the
# imported target Epoxy::Epoxy and Epoxy_FOUND. On Linux it is Debian's
# shared libepoxy; the Windows builds link the static library that
# scripts/build-windows-epoxy cross-builds, with the system libraries it
# calls (opengl32, gdi32) after it.
find_path(EPOXY_INCLUDE_DIR epoxy/gl.h)
if(WIN32)
  find_library(EPOXY_LIBRARY NAMES libepoxy.a epoxy)
else()
  find_library(EPOXY_LIBRARY NAMES epoxy)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Epoxy REQUIRED_VARS EPOXY_LIBRARY EPOXY_INCLUDE_DIR)
if(Epoxy_FOUND AND NOT TARGET Epoxy::Epoxy)
  add_library(Epoxy::Epoxy UNKNOWN IMPORTED)
  set_target_properties(Epoxy::Epoxy PROPERTIES IMPORTED_LOCATION "${EPOXY_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${EPOXY_INCLUDE_DIR}")
  if(WIN32)
    set_target_properties(Epoxy::Epoxy PROPERTIES INTERFACE_LINK_LIBRARIES "opengl32;gdi32")
  endif()
endif()
mark_as_advanced(EPOXY_LIBRARY EPOXY_INCLUDE_DIR)
