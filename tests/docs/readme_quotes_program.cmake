# Fails unless README holds PROGRAM's whole text as one ```cpp block.
file(READ ${README} readme)
file(READ ${PROGRAM} program)
string(FIND "${readme}" "```cpp\n${program}```\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${README} does not quote ${PROGRAM} as it is: copy the file into its ```cpp block")
endif()
