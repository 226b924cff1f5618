# `make package` (the build's package target): CPack makes Debian packages
# of the install's parts (cmake/install.cmake), with prefix /usr, into
# build/package/:
#   liboglview1     the shared libraries liboglview-*.so.1* (runtime)
#   liboglview-dev  headers, the unversioned .so links, oglview.pc, the CMake
#                   package with oglview_add_form, and formconv, which that
#                   function runs (dev); Depends: liboglview1 of the same
#                   version
#   oglview-tools   formshot, formview, cube-demo and orbit-viewer (tools)
# Their files are stripped: the build's RelWithDebInfo code, which the suite
# tested, without its debug information. Each package's Depends comes from
# what dpkg-shlibdeps finds its files link (the package's own libraries are
# named by hand, since they are in no installed package yet); liboglview1
# has a shlibs file, so that programs packaged against it depend on it. The
# development package also depends on what a program built on it needs: GL,
# GLU and libepoxy (the components hand them on), FreeType and HarfBuzz (the
# text engine's link interface, which the CMake package finds) and
# pkg-config. The libraries draw text in DejaVu Sans unless told otherwise:
# its package is recommended.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME oglview)
set(CPACK_PACKAGE_VENDOR "oglview developers")
set(CPACK_PACKAGE_CONTACT "oglview developers <oglview@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A shlibs file for the package holding shared libraries (liboglview1).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The package's own libraries, which its programs link, are found here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(_oglview_runtime liboglview${PROJECT_VERSION_MAJOR})
# Descriptions: the summary line, then the text in lines of Debian's width.
set(_oglview_summary "OpenGL views on a component framework for X11 and Wayland")
string(CONCAT _oglview_about
  "A view control that owns its GL context and draws a whole frame on every\n"
  "paint, a camera and settings objects, on a component framework with\n"
  "published properties, binary and text form streams, controls, forms and a\n"
  "message loop.\n\n")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${_oglview_runtime})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS fonts-dejavu-core)
string(CONCAT CPACK_DEBIAN_RUNTIME_DESCRIPTION "${_oglview_summary} (libraries)\n${_oglview_about}"
  "This package holds the shared libraries liboglview-*.so.${PROJECT_VERSION_MAJOR}.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME liboglview-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${_oglview_runtime} (= ${PROJECT_VERSION}), libgl-dev, libglu1-mesa-dev, libepoxy-dev, libfreetype-dev, libharfbuzz-dev, pkgconf | pkg-config")
string(CONCAT CPACK_DEBIAN_DEV_DESCRIPTION "${_oglview_summary} (development)\n${_oglview_about}"
  "This package holds the headers (include/oglview/), the CMake package\n"
  "(find_package(oglview), oglview_add_form), oglview.pc and the form\n"
  "compiler formconv.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME oglview-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${_oglview_runtime} (= ${PROJECT_VERSION})")
string(CONCAT CPACK_DEBIAN_TOOLS_DESCRIPTION "${_oglview_summary} (tools, demos)\n${_oglview_about}"
  "This package holds formshot (a form file's picture), formview (a form\n"
  "file shown, shown anew on every save) and the demos cube-demo and\n"
  "orbit-viewer.")

set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
