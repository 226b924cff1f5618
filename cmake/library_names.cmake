# The component set's libraries: each target's file name (liboglview-<name>)
# and, when shared, its version and SONAME (liboglview-<name>.so.<major>);
# compiled with hidden visibility, so that only what the headers mark with
# OGLVIEW_API is exported; installed without a RUNPATH (cmake/install.cmake).
# The build's targets keep their short names.
set(OGLVIEW_LIBRARIES platform_base platform framework_core framework_streams framework models text components)
set(OGLVIEW_LIBRARY_FILE_NAMES base platform core streams framework models text components)
foreach(lib name IN ZIP_LISTS OGLVIEW_LIBRARIES OGLVIEW_LIBRARY_FILE_NAMES)
  if(TARGET ${lib})
    set_target_properties(${lib} PROPERTIES OUTPUT_NAME oglview-${name}
      VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
      CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden)
  endif()
endforeach()
