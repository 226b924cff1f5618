# FindGLU: the one place that finds Mesa's GLU (libGLU and GL/glu.h) for the
# build and for programs using the installed package (installed beside
# oglviewConfig.cmake). Gives the imported target GLU::GLU and GLU_FOUND.
find_library(GLU_LIBRARY NAMES GLU)
find_path(GLU_INCLUDE_DIR GL/glu.h)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(GLU REQUIRED_VARS GLU_LIBRARY GLU_INCLUDE_DIR)
if(GLU_FOUND AND NOT TARGET GLU::GLU)
  add_library(GLU::GLU UNKNOWN IMPORTED)
  set_target_properties(GLU::GLU PROPERTIES IMPORTED_LOCATION "${GLU_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${GLU_INCLUDE_DIR}")
endif()
mark_as_advanced(GLU_LIBRARY GLU_INCLUDE_DIR)
