# The Wayland protocols the backend speaks beyond the core one, generated at
# build time by wayland-scanner from wayland-protocols' XML (nothing generated
# is kept in the tree): xdg-shell (toplevel windows), xdg-decoration
# (decorations drawn by the compositor), viewporter and fractional-scale
# (buffers at a fractional scale). WAYLAND_PROTOCOL_SOURCES lists the
# generated client headers (included by name, "xdg-shell-client-protocol.h",
# from WAYLAND_GENERATED_DIR) and their interface tables, which the platform
# library compiles in.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET GLOBAL
  wayland-client wayland-egl wayland-cursor xkbcommon libdecor-0)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT WAYLAND_PROTOCOLS_DIR OR NOT WAYLAND_SCANNER)
  message(FATAL_ERROR "Wayland: wayland-protocols and wayland-scanner are needed (scripts/install-deps)")
endif()

set(WAYLAND_GENERATED_DIR ${CMAKE_BINARY_DIR}/wayland-protocols)
file(MAKE_DIRECTORY ${WAYLAND_GENERATED_DIR})
set(WAYLAND_PROTOCOL_SOURCES)
foreach(xml
    stable/xdg-shell/xdg-shell.xml
    unstable/xdg-decoration/xdg-decoration-unstable-v1.xml
    stable/viewporter/viewporter.xml
    staging/fractional-scale/fractional-scale-v1.xml)
  get_filename_component(name ${xml} NAME_WE)
  set(header ${WAYLAND_GENERATED_DIR}/${name}-client-protocol.h)
  set(code ${WAYLAND_GENERATED_DIR}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header} ${code}
    COMMAND ${WAYLAND_SCANNER} client-header ${WAYLAND_PROTOCOLS_DIR}/${xml} ${header}
    COMMAND ${WAYLAND_SCANNER} private-code ${WAYLAND_PROTOCOLS_DIR}/${xml} ${code}
    DEPENDS ${WAYLAND_PROTOCOLS_DIR}/${xml}
    COMMENT "wayland-scanner: ${name}")
  list(APPEND WAYLAND_PROTOCOL_SOURCES ${header} ${code})
endforeach()
# The targets that compile the generated files (in other folders) depend on
# this one, which runs the commands above.
add_custom_target(wayland_protocol_code DEPENDS ${WAYLAND_PROTOCOL_SOURCES})
