# Run with cmake -P: BUILD_DIR (a built tree of this project, shared or
# static: the static tree checks that the package keeps the classes'
# registration without the program naming them), EXAMPLE_DIR,
# README (the project's README.md), WORK_DIR (emptied first), CONFIG,
# CXX_COMPILER. Fails with the step's output when installing, configuring,
# building or running goes wrong.
#
# Against the installed package: the examples build (orbit-viewer among them,
# with the demo's drawing it shares) and run (spinning-triangle
# draws its frames, core-triangle too on a core-profile context with its own
# shader through the shader prelude; read-form reads a stored TOGLView and TOGLCamera that its
# code never names, so the classes' registration must not depend on the
# linker keeping an object file), and the README's program compiles as
# written. Also: the install's layout under names of its own (the libraries
# in the tree's CMAKE_INSTALL_LIBDIR, Debian's multiarch directory), no
# RUNPATH in an installed file, the shared libraries' SONAMEs and exports, the CMake package's version check,
# oglview_add_form (a form in a static library, a form with an error) and
# read-form built with pkg-config.
function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(step_output "${out}${err}" PARENT_SCOPE)
endfunction()

if(NOT CONFIG)
  set(CONFIG RelWithDebInfo)
endif()
set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})

run_step("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --config ${CONFIG})
file(STRINGS ${BUILD_DIR}/CMakeCache.txt libdir REGEX "^CMAKE_INSTALL_LIBDIR:")
string(REGEX REPLACE "^[^=]*=" "" libdir "${libdir}")
if(EXISTS /etc/debian_version AND NOT libdir MATCHES "^lib/[a-z0-9_]+-linux-gnu[a-z0-9_]*$")
  message(FATAL_ERROR "the libraries install into ${libdir}, not Debian's multiarch directory")
endif()
set(libs_dir ${prefix}/${libdir})
# Everything under names of the package's own: no include/components,
# include/framework, include/platform or libcomponents.* of a common name.
foreach(f ${libdir}/cmake/oglview/oglviewConfig.cmake ${libdir}/cmake/oglview/oglview_add_form.cmake
    ${libdir}/pkgconfig/oglview.pc include/oglview/components/ogl_view.h include/oglview/platform/platform.h
    include/oglview/platform/export.h bin/formconv bin/formshot bin/formview bin/cube-demo bin/orbit-viewer)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "the install has no ${f}")
  endif()
endforeach()
file(GLOB top RELATIVE ${prefix}/include ${prefix}/include/*)
file(GLOB libs RELATIVE ${libs_dir} ${libs_dir}/lib*)
list(FILTER libs EXCLUDE REGEX "^liboglview-")
if(NOT top STREQUAL "oglview" OR libs)
  message(FATAL_ERROR "the install puts files outside its own names: include/${top}, ${libdir}/${libs}")
endif()

# No installed program or library names a directory to find libraries in
# (the build tree's own, or $ORIGIN): installed, they take the dynamic
# linker's search path.
file(GLOB installed_elf ${prefix}/bin/* ${libs_dir}/liboglview-*)
foreach(f ${installed_elf})
  if(NOT IS_SYMLINK ${f} AND NOT f MATCHES "\\.a$")
    execute_process(COMMAND readelf -d ${f} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "readelf -d ${f} failed")
    endif()
    string(REGEX MATCH "\\((RUNPATH|RPATH)\\)[^\n]*" path "${dynamic}")
    if(path)
      message(FATAL_ERROR "the installed ${f} has ${path}")
    endif()
  endif()
endforeach()

# Shared: versioned SONAMEs, and only what the headers mark exported (the
# model loaders' tinygltf and the backends' X11 code stay inside).
if(EXISTS ${libs_dir}/liboglview-components.so)
  execute_process(COMMAND readelf -d ${libs_dir}/liboglview-components.so OUTPUT_VARIABLE dynamic)
  if(NOT dynamic MATCHES "Library soname: \\[liboglview-components\\.so\\.1\\]")
    message(FATAL_ERROR "liboglview-components.so has no SONAME liboglview-components.so.1:\n${dynamic}")
  endif()
  foreach(lib_and_hidden "models;tinygltf" "platform;platform::x11::|platform::wl::")
    list(GET lib_and_hidden 0 lib)
    list(GET lib_and_hidden 1 hidden)
    execute_process(COMMAND nm -D -C --defined-only ${prefix}/${libdir}/liboglview-${lib}.so OUTPUT_VARIABLE exported)
    if(NOT exported MATCHES "T ")
      message(FATAL_ERROR "liboglview-${lib}.so exports no function")
    endif()
    string(REGEX MATCH "[^\n]*(${hidden})[^\n]*" leaked "${exported}")
    if(leaked)
      message(FATAL_ERROR "liboglview-${lib}.so exports its inside: ${leaked}")
    endif()
  endforeach()
endif()

# The CMake package's version: the same major version is found, another is not.
set(version_dir ${WORK_DIR}/version-check)
foreach(wanted_and_found "1.0;TRUE" "1;TRUE" "0.1;FALSE" "2.0;FALSE")
  list(GET wanted_and_found 0 wanted)
  list(GET wanted_and_found 1 expected)
  file(WRITE ${version_dir}/${wanted}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(version_check LANGUAGES CXX)
find_package(oglview ${wanted})
message(STATUS \"oglview_FOUND=\${oglview_FOUND}\")
")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${version_dir}/${wanted} -B ${version_dir}/${wanted}/build
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected AND NOT out MATCHES "oglview_FOUND=1")
    message(FATAL_ERROR "find_package(oglview ${wanted}) did not find the installed package:\n${out}\n${err}")
  elseif(NOT expected AND NOT out MATCHES "oglview_FOUND=0")
    message(FATAL_ERROR "find_package(oglview ${wanted}) took the installed package:\n${out}\n${err}")
  endif()
endforeach()

# Only the fresh prefix may provide the package.
run_step("configuring the example" ${CMAKE_COMMAND} -S ${EXAMPLE_DIR} -B ${build}
  -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
file(STRINGS ${build}/CMakeCache.txt found REGEX "^oglview_DIR:")
if(NOT found STREQUAL "oglview_DIR:PATH=${libs_dir}/cmake/oglview")
  message(FATAL_ERROR "the example found the package elsewhere: ${found}")
endif()
run_step("building the example" ${CMAKE_COMMAND} --build ${build} --config ${CONFIG})
if(NOT EXISTS ${build}/orbit-viewer)
  message(FATAL_ERROR "building the examples gave no orbit-viewer")
endif()

if(NOT DEFINED ENV{DISPLAY})
  message(FATAL_ERROR "running the example needs DISPLAY (use scripts/with-display)")
endif()
set(ENV{OGLVIEW_EXAMPLE_FRAMES} 10)
run_step("running the example" ${build}/spinning-triangle)
if(NOT step_output MATCHES "spinning-triangle: 10 frames")
  message(FATAL_ERROR "the example did not draw its 10 frames:\n${step_output}")
endif()
message(STATUS "${step_output}")

run_step("running core-triangle" ${build}/core-triangle)
if(NOT step_output MATCHES "core-triangle: 10 frames")
  message(FATAL_ERROR "core-triangle did not draw its 10 frames:\n${step_output}")
endif()
message(STATUS "${step_output}")

run_step("running read-form" ${build}/read-form)
if(NOT step_output MATCHES "read-form: GL1: TOGLView, Camera1: TOGLCamera")
  message(FATAL_ERROR "read-form did not read the stored view and camera:\n${step_output}")
endif()
message(STATUS "${step_output}")

# oglview_add_form from the installed package, on a static library of the
# program's: the form reaches the program as the resource its class reads,
# and a form with an error fails the build naming its line and column.
set(form_dir ${WORK_DIR}/add-form)
file(WRITE ${form_dir}/form.txt "object Form1: TMyForm\n  Caption = 'from a file'\nend\n")
file(WRITE ${form_dir}/forms.cpp "int FormsLibrary() { return 1; }\n")
file(WRITE ${form_dir}/main.cpp "#include <cstdio>
#include \"framework/streams/resources.h\"
int main() {
  auto found = FindResource(\"TMYFORM\");
  std::printf(\"add-form: %zu bytes\\n\", found ? found->size() : 0);
  return found ? 0 : 1;
}
")
file(WRITE ${form_dir}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(add_form LANGUAGES CXX)
find_package(oglview 1.0 REQUIRED)
add_library(forms STATIC forms.cpp)
target_link_libraries(forms PUBLIC oglview::components)
oglview_add_form(forms form.txt)
add_executable(add-form main.cpp)
target_link_libraries(add-form PRIVATE forms)
")
run_step("configuring the oglview_add_form program" ${CMAKE_COMMAND} -S ${form_dir} -B ${form_dir}/build
  -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run_step("building the oglview_add_form program" ${CMAKE_COMMAND} --build ${form_dir}/build --config ${CONFIG})
run_step("running the oglview_add_form program" ${form_dir}/build/add-form)
if(NOT step_output MATCHES "add-form: [1-9][0-9]* bytes")
  message(FATAL_ERROR "the program has no form from oglview_add_form:\n${step_output}")
endif()
file(WRITE ${form_dir}/form.txt "object Form1: TMyForm\n  Caption = 'from a file\nend\n")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${form_dir}/build --config ${CONFIG}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT "${out}${err}" MATCHES "form.txt: line 2, column")
  message(FATAL_ERROR "a form with an error did not fail the build at its line (${rc}):\n${out}\n${err}")
endif()

# With pkg-config instead (examples/Makefile, in a copy of the examples), for
# the shared libraries: read-form again, its classes registered by the
# flags oglview.pc gives.
if(EXISTS ${libs_dir}/liboglview-components.so)
  set(pc_dir ${WORK_DIR}/pkg-config-example)
  file(COPY ${EXAMPLE_DIR}/ DESTINATION ${pc_dir})
  file(REMOVE ${pc_dir}/read-form)
  run_step("building read-form with pkg-config" ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${libs_dir}/pkgconfig
    make -C ${pc_dir} read-form CXX=${CXX_COMPILER})
  run_step("running read-form built with pkg-config"
    ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${libs_dir} ${pc_dir}/read-form)
  if(NOT step_output MATCHES "read-form: GL1: TOGLView, Camera1: TOGLCamera")
    message(FATAL_ERROR "read-form built with pkg-config did not read the stored view and camera:\n${step_output}")
  endif()
endif()

# The README's program, the first C++ block, built as it stands.
file(READ ${README} readme)
string(FIND "${readme}" "```cpp\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${README} has no C++ example")
endif()
math(EXPR start "${start} + 7")
string(SUBSTRING "${readme}" ${start} -1 code)
string(FIND "${code}" "```" end)
string(SUBSTRING "${code}" 0 ${end} code)
set(readme_dir ${WORK_DIR}/readme-example)
file(WRITE ${readme_dir}/main.cpp "${code}")
file(WRITE ${readme_dir}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(readme_example LANGUAGES CXX)
find_package(oglview 1.0 REQUIRED)
add_executable(readme-example main.cpp)
target_link_libraries(readme-example PRIVATE oglview::components)
")
run_step("configuring the README's program" ${CMAKE_COMMAND} -S ${readme_dir} -B ${readme_dir}/build
  -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run_step("building the README's program" ${CMAKE_COMMAND} --build ${readme_dir}/build --config ${CONFIG})
