# Run with cmake -P: BUILD_DIR (a built tree of this project), EXAMPLE_DIR,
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
# written.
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
foreach(f lib/cmake/oglview/oglviewConfig.cmake include/components/ogl_view.h include/platform/platform.h)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "the install has no ${f}")
  endif()
endforeach()

# Only the fresh prefix may provide the package.
run_step("configuring the example" ${CMAKE_COMMAND} -S ${EXAMPLE_DIR} -B ${build}
  -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
file(STRINGS ${build}/CMakeCache.txt found REGEX "^oglview_DIR:")
if(NOT found STREQUAL "oglview_DIR:PATH=${prefix}/lib/cmake/oglview")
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
find_package(oglview 0.1 REQUIRED)
add_executable(readme-example main.cpp)
target_link_libraries(readme-example PRIVATE oglview::components)
")
run_step("configuring the README's program" ${CMAKE_COMMAND} -S ${readme_dir} -B ${readme_dir}/build
  -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run_step("building the README's program" ${CMAKE_COMMAND} --build ${readme_dir}/build --config ${CONFIG})
