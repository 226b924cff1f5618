# The X11 build's demo frames, the Windows builds' reference
# (demo_frame_x11_test.cpp): X11_CUBE_DEMO --frame ANGLE -o OUT/ANGLE.png,
# with no display, for each of ANGLES (comma-separated).
# Run as: cmake -DX11_CUBE_DEMO=... -DOUT=... -DANGLES=0,45 -P x11_frames.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
string(REPLACE "," ";" ANGLES "${ANGLES}")
foreach(angle IN LISTS ANGLES)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY
                          ${X11_CUBE_DEMO} --frame ${angle} -o ${OUT}/${angle}.png
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "x11_frames: ${X11_CUBE_DEMO} --frame ${angle} failed (${rc}): ${err}")
  endif()
endforeach()
