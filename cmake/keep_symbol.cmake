# keep_symbol(TARGET SYMBOL): every program that links TARGET also gets the
# file defining the C symbol SYMBOL, so that the file's static initializers
# run although the program names nothing in it. Used for the libraries'
# class registrations. A static library: the object file is linked in
# (--undefined). A shared one: the library stays among the program's needed
# libraries although no call reaches it (--no-as-needed: Debian's compiler
# links --as-needed, which would drop it). 32-bit Windows decorates C symbols
# with a leading underscore.
function(keep_symbol target symbol)
  if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(symbol _${symbol})
  endif()
  target_link_options(${target} INTERFACE "LINKER:--undefined=${symbol}")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    target_link_options(${target} INTERFACE "LINKER:--no-as-needed")
  endif()
endfunction()
