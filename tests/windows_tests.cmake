# The suites of the Windows builds, run under Wine through
# CMAKE_CROSSCOMPILING_EMULATOR (make test-windows, scripts/with-wine).
# The same sources as on X11, less those that look at the X server from
# outside (Xlib probes, private Xvfb servers) or need POSIX (a shell);
# WINDOWS_ONLY_X11 names them with the reason. The few X-only cases of
# shared files sit under #ifndef _WIN32, with their reason there. Child
# processes run through support/process_win32.cpp; the input tests drive
# real input through SendInput (tests/gl/input_rig.h).
#
# Tests are listed when ctest runs (DISCOVERY_MODE PRE_TEST), since listing
# them needs Wine. The GL suite runs one test at a time: under Wine every
# test's windows share one screen, and a window that covers another adds
# frames to it (the X11 suite gives such tests a private server instead).
set(WINDOWS_ONLY_X11
  unit/formconv_tool_test.cpp        # runs formconv through /bin/sh, finds it through /proc
  unit/formconv_describe_test.cpp    # as unit/formconv_tool_test.cpp
  gl/framework_palette_test.cpp      # 8-bit and DirectColor Xvfb screens, X colormaps
  #   (no such screens on Win32; the palette arithmetic: unit/palette_entries_test.cpp,
  #   the calls: gl/platform_palette_calls_test.cpp)
  gl/platform_x_errors_test.cpp      # X protocol errors (X11 only)
  gl/platform_backend_choice_test.cpp # the Linux backends and their environment variables
  gl/platform_pixel_format_choice_test.cpp # GLX visuals against glXGetConfig
  gl/view_render_options_x11_test.cpp # a server without GLX
  gl/view_palette_test.cpp           # an 8-bit PseudoColor Xvfb screen, its colormap
  gl/platform_x11_scale_test.cpp     # Xft.dpi in an Xvfb server's resources (Win32 windows are in pixels)
  gl/text_hidpi_x11_test.cpp         # as gl/platform_x11_scale_test.cpp
)
list(TRANSFORM WINDOWS_ONLY_X11 PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)

# Child processes (tests/support/process.h) through CreateProcess.
add_library(test_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/process_win32.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/process_describe.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/native_window.cpp)
target_include_directories(test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_support PUBLIC GTest::gtest)

function(windows_suite name label)
  file(GLOB sources CONFIGURE_DEPENDS ${ARGN})
  list(REMOVE_ITEM sources ${WINDOWS_ONLY_X11})
  # support/windows_test_main.cpp: GoogleTest's main with its watcher thread
  # started first (a thread still starting at exit crashes Wine's i386 half).
  add_executable(${name} ${sources} ${CMAKE_CURRENT_SOURCE_DIR}/support/windows_test_main.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE _USE_MATH_DEFINES)
  target_link_libraries(${name} PRIVATE demo_form test_support GTest::gtest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS ${label} ${SUITE_PROPERTIES})
endfunction()

windows_suite(unit_tests unit ${CMAKE_CURRENT_SOURCE_DIR}/unit/*.cpp)
target_link_libraries(unit_tests PRIVATE class_catalog)
set(SUITE_PROPERTIES RUN_SERIAL TRUE)
# offscreen/ runs with the GL suite: Wine's GL needs its X display even for a
# window of its own that is never shown.
windows_suite(gl_tests gl ${CMAKE_CURRENT_SOURCE_DIR}/gl/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/offscreen/*.cpp)
target_sources(gl_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/wake_window_win32.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/window_probe_win32.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/input_driver_win32.cpp)

# e2e_windows/: the real cube-demo.exe, seen from outside through Win32 (the
# X11 suite's e2e/ looks at the X server instead), its frames against the
# X11 build's, and what a failing child reports; and from e2e/ the
# programs' pictures written with no window: cube-demo --frame and formshot.
#
# The X11 frames are drawn first, by the X11 build's cube-demo beside the
# host formconv that the cross build runs (the Makefile builds both in
# build/), as the fixture x11_frames.
set(X11_FRAME_ANGLES 0,45,137,359,25,115,190,305)
set(X11_FRAMES_DIR ${CMAKE_BINARY_DIR}/x11-frames)
if(FORMCONV_EXECUTABLE)
  get_filename_component(HOST_BIN_DIR ${FORMCONV_EXECUTABLE} DIRECTORY)
  add_test(NAME x11_frames COMMAND ${CMAKE_COMMAND} -DX11_CUBE_DEMO=${HOST_BIN_DIR}/cube-demo
    -DOUT=${X11_FRAMES_DIR} -DANGLES=${X11_FRAME_ANGLES} -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e_windows/x11_frames.cmake)
  set_tests_properties(x11_frames PROPERTIES FIXTURES_SETUP x11_frames LABELS e2e)
else()
  message(WARNING "No FORMCONV_EXECUTABLE, so no X11 build to draw the reference frames: "
    "DemoFrameAgainstX11 will find none")
endif()
set(SUITE_PROPERTIES RUN_SERIAL TRUE FIXTURES_REQUIRED x11_frames)
windows_suite(e2e_tests e2e ${CMAKE_CURRENT_SOURCE_DIR}/e2e_windows/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/e2e/demo_frame_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/e2e/formshot_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/e2e/world_tools_test.cpp)
# Under Wine the build and source folders are on drive Z:, which maps to /.
if(CMAKE_CROSSCOMPILING)
  set(DEMO_DRIVE "Z:")
endif()
target_compile_definitions(unit_tests PRIVATE MODEL_SEEDS_DIR="${DEMO_DRIVE}${CMAKE_CURRENT_SOURCE_DIR}/fuzz/model_seeds")
target_compile_definitions(e2e_tests PRIVATE CUBE_DEMO_PATH="${DEMO_DRIVE}$<TARGET_FILE:cube-demo>"
  FORMSHOT_PATH="${DEMO_DRIVE}$<TARGET_FILE:formshot>"
  DEMO_FORM_PATH="${DEMO_DRIVE}${PROJECT_SOURCE_DIR}/demo/main_form.txt"
  CUBE_WORLD_PATH="${DEMO_DRIVE}${PROJECT_SOURCE_DIR}/examples/cube_world.txt"
  X11_FRAMES_DIR="${DEMO_DRIVE}${X11_FRAMES_DIR}" X11_FRAME_ANGLES=${X11_FRAME_ANGLES})
add_dependencies(e2e_tests cube-demo formshot)
# e2e_windows/programs/: a program that never starts, its DLL failing to
# initialise (linked statically, so that it imports only system DLLs), and
# one that crashes.
add_library(refusing_dll SHARED ${CMAKE_CURRENT_SOURCE_DIR}/e2e_windows/programs/refusing_dll.cpp)
set_target_properties(refusing_dll PROPERTIES PREFIX "")
target_link_options(refusing_dll PRIVATE -static)
add_executable(needs-refusing-dll ${CMAKE_CURRENT_SOURCE_DIR}/e2e_windows/programs/needs_refusing_dll.cpp)
target_link_libraries(needs-refusing-dll PRIVATE refusing_dll)
add_executable(crashes-on-a-thread ${CMAKE_CURRENT_SOURCE_DIR}/e2e_windows/programs/crashes_on_a_thread.cpp)
target_compile_definitions(e2e_tests PRIVATE NEEDS_REFUSING_DLL_PATH="${DEMO_DRIVE}$<TARGET_FILE:needs-refusing-dll>"
  CRASHES_ON_A_THREAD_PATH="${DEMO_DRIVE}$<TARGET_FILE:crashes-on-a-thread>")
add_dependencies(e2e_tests needs-refusing-dll crashes-on-a-thread)
# gl/frame_capture_test.cpp compares the window's frame with cube-demo --frame.
target_compile_definitions(gl_tests PRIVATE CUBE_DEMO_PATH="${DEMO_DRIVE}$<TARGET_FILE:cube-demo>"
  CUBE_WORLD_PATH="${DEMO_DRIVE}${PROJECT_SOURCE_DIR}/examples/cube_world.txt"
  MODEL_SEEDS_DIR="${DEMO_DRIVE}${CMAKE_CURRENT_SOURCE_DIR}/fuzz/model_seeds")
add_dependencies(gl_tests cube-demo)
