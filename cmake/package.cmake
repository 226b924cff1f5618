# `make package` (the build's package target): CPack makes a Debian package
# of the install (cmake/install.cmake) with prefix /usr, one package holding
# the shared libraries, headers, tools, CMake package and oglview.pc.
# Depends: what dpkg-shlibdeps finds the libraries and tools link, plus the
# development packages a program built on it needs: GL, GLU and libepoxy
# (the components hand them on), FreeType and HarfBuzz (the text engine's
# link interface, which the CMake package finds) and pkg-config.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME oglview)
set(CPACK_PACKAGE_VENDOR "oglview developers")
set(CPACK_PACKAGE_CONTACT "oglview developers <oglview@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "OpenGL views on a component framework for X11 and Wayland")
set(CPACK_PACKAGE_DESCRIPTION "A view control that owns its GL context and draws a whole frame on every paint, a camera, settings objects, on a component framework with published properties, binary and text form streams, controls, forms and a message loop. Shared libraries, headers, the CMake package (find_package(oglview), oglview_add_form), oglview.pc and the tools formconv, formshot and formview.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package's own libraries, which its tools link, are found here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl-dev, libglu1-mesa-dev, libepoxy-dev, libfreetype-dev, libharfbuzz-dev, pkgconf | pkg-config")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
