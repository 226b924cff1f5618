# Fails when PROGRAM loads a window-system or GL library: runs ldd on it and
# looks for X11, xcb, Wayland, GL, GLX, EGL, GLU and libepoxy among the
# libraries it names.
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libs RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed (${status})")
endif()
if(NOT libs MATCHES "libc\\.so")
  message(FATAL_ERROR "ldd ${PROGRAM} named no C library; its output:\n${libs}")
endif()
string(REGEX MATCHALL "lib(X11|X[a-z]+|xcb[-a-z]*|wayland-[a-z]+|GL|GLX|GLdispatch|OpenGL|EGL|GLU|epoxy|gbm|decor-0)\\.so[.0-9]*" found "${libs}")
if(found)
  message(FATAL_ERROR "${PROGRAM} loads window-system or GL libraries: ${found}\nldd:\n${libs}")
endif()
message(STATUS "${PROGRAM}: no window-system or GL library")
