# keep_symbol(TARGET SYMBOL): every program that links TARGET (a static
# library) also links the object file defining the C symbol SYMBOL, so that
# the file's static initializers run although the program names nothing in
# it. Used for the libraries' class registrations. 32-bit Windows decorates
# C symbols with a leading underscore.
function(keep_symbol target symbol)
  if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(symbol _${symbol})
  endif()
  target_link_options(${target} INTERFACE "LINKER:--undefined=${symbol}")
endfunction()
