# Fails when LIBRARY refers to a GL or GLU function that is not in RECORDED
# (the list of entry points the gl_calls recorder wraps).
# Usage: cmake -DLIBRARY=<lib.a> -DNM=<nm> -DRECORDED=<a;b;...> -P check_wrapped.cmake
execute_process(COMMAND ${NM} --undefined-only --format=just-symbols ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "check_wrapped: ${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "(^|\n)glu?[A-Z][A-Za-z0-9]*" found "${symbols}")
set(missing "")
foreach(sym ${found})
  string(STRIP "${sym}" sym)
  list(FIND RECORDED "${sym}" at)
  if(at EQUAL -1)
    list(APPEND missing "${sym}")
  endif()
endforeach()
list(REMOVE_DUPLICATES missing)
if(missing)
  message(FATAL_ERROR "check_wrapped: ${LIBRARY} calls GL functions the recorder does not wrap: ${missing}")
endif()
list(LENGTH found count)
message(STATUS "check_wrapped: ${count} GL references, all recorded")
