# Writes a C++ source that holds a compiled form's bytes and registers them
# as a resource when the program starts (oglview_add_form's second step).
#   cmake -DINPUT=form.bin -DOUTPUT=form.cpp -DRESOURCE=TFORM1 -P oglview_embed_form.cmake
foreach(var INPUT OUTPUT RESOURCE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "oglview_embed_form.cmake: ${var} is not set")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n  " bytes "${bytes}")
get_filename_component(input_name "${INPUT}" NAME)

file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from ${input_name} by oglview_add_form; do not edit.
#include <cstdint>

#include \"framework/streams/resources.h\"

namespace {
const uint8_t kDefinition[] = {
  ${bytes}
};
const TResourceRegistration kRegistration(\"${RESOURCE}\", kDefinition);
}  // namespace
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
