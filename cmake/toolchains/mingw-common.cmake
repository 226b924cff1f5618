# Shared part of the mingw-w64 toolchain files; MINGW_TRIPLE names the target.
# The posix-thread compilers give the C++ thread library; programs link
# libgcc, libstdc++ and winpthread statically, so that they import only
# Windows system DLLs. With Wine on PATH, test programs run under it
# (CMAKE_CROSSCOMPILING_EMULATOR; the Makefile sets WINEPREFIX and WINEARCH).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MINGW_TRIPLE})

find_program(MINGW_CXX NAMES ${MINGW_TRIPLE}-g++-posix ${MINGW_TRIPLE}-g++ REQUIRED)
find_program(MINGW_CC NAMES ${MINGW_TRIPLE}-gcc-posix ${MINGW_TRIPLE}-gcc REQUIRED)
set(CMAKE_C_COMPILER ${MINGW_CC})
set(CMAKE_CXX_COMPILER ${MINGW_CXX})
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

# The target's libraries: mingw-w64's own and Debian's mingw packages under
# /usr/TRIPLE, and libpng, cross-built by scripts/build-windows-png into a
# prefix per target (the same folder that script computes), where
# scripts/build-windows-epoxy and build-windows-text add theirs; the model
# loaders' header-only libraries, staged from Debian's packages by
# scripts/stage-windows-headers into headers/ there.
if(NOT "$ENV{OGLVIEW_WINDOWS_DEPS}" STREQUAL "")
  set(OGLVIEW_WINDOWS_DEPS $ENV{OGLVIEW_WINDOWS_DEPS})
elseif(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(OGLVIEW_WINDOWS_DEPS $ENV{XDG_CACHE_HOME}/oglview/windows-deps)
else()
  set(OGLVIEW_WINDOWS_DEPS $ENV{HOME}/.cache/oglview/windows-deps)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE} ${OGLVIEW_WINDOWS_DEPS}/${MINGW_TRIPLE} ${OGLVIEW_WINDOWS_DEPS}/headers)
# pkg-config (the host's program) reads only the target's files: those of
# the text engine's libraries, cross-built by scripts/build-windows-text.
set(ENV{PKG_CONFIG_LIBDIR} ${OGLVIEW_WINDOWS_DEPS}/${MINGW_TRIPLE}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# A 64-bit program runs under the 64-bit loader itself. Debian's `wine` runs
# the 32-bit loader, which hands a 64-bit program on to a 32-bit start.exe
# that starts it through ShellExecuteEx: one more Wine process in every test,
# and a test that never started when that hand-over failed ("ShellExecuteEx
# failed: Internal error"). Debian keeps wine64 off PATH, in /usr/lib/wine.
if(MINGW_TRIPLE MATCHES "^x86_64")
  find_program(WINE64_LOADER NAMES wine64 PATHS /usr/lib/wine)
  set(WINE_EMULATOR ${WINE64_LOADER})
else()
  find_program(WINE_EMULATOR NAMES wine)
endif()
if(WINE_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_EMULATOR})
endif()
