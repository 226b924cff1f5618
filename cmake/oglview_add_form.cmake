# oglview_add_form(TARGET FORM.txt): compiles the text form FORM.txt with
# formconv into the binary form stream and links it into TARGET as the
# resource its form class reads: the class named by the form's first line
# ("object Form1: TForm1" gives "TFORM1"), which TApplication::CreateForm
# finds by itself. A form with an error fails the build, naming its line and
# column. TARGET is an executable or a library; for a static library the
# resource goes to every program that links it.
#
# In this project's tree formconv is the formconv target (a cross build runs
# FORMCONV_EXECUTABLE, the host's); from the installed package it is
# oglview::formconv, run with the package's library directory as
# LD_LIBRARY_PATH: installed programs carry no RUNPATH, and a package
# installed under a prefix of the user's is not where the dynamic linker
# looks.
set(_OGLVIEW_EMBED_FORM_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/oglview_embed_form.cmake)

function(oglview_add_form target form)
  get_filename_component(form ${form} ABSOLUTE)
  if(NOT EXISTS ${form})
    message(FATAL_ERROR "oglview_add_form: no form ${form}")
  endif()
  file(STRINGS ${form} head REGEX "^[ \t]*(object|inherited|inline)[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*:[ \t]*[A-Za-z_][A-Za-z0-9_]*"
    LIMIT_COUNT 1)
  if(NOT head MATCHES ":[ \t]*([A-Za-z_][A-Za-z0-9_]*)")
    message(FATAL_ERROR "oglview_add_form: ${form} names no form class on its first object line")
  endif()
  string(TOUPPER ${CMAKE_MATCH_1} resource)
  # Reconfigures when the form changes, so that a renamed class is followed.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${form})

  if(TARGET oglview::formconv)
    set(formconv oglview::formconv)
    set(run ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=$<TARGET_FILE_DIR:oglview::framework_streams>
      $<TARGET_FILE:oglview::formconv>)
  elseif(CMAKE_CROSSCOMPILING AND FORMCONV_EXECUTABLE)
    set(formconv ${FORMCONV_EXECUTABLE})
    set(run ${formconv})
  elseif(TARGET formconv)
    set(formconv formconv)
    set(run formconv)
  else()
    message(FATAL_ERROR "oglview_add_form: no formconv (find_package(oglview) gives oglview::formconv)")
  endif()

  get_filename_component(stem ${form} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/oglview_forms/${target})
  set(binary ${dir}/${stem}.bin)
  set(source ${dir}/${stem}_form.cpp)
  add_custom_command(OUTPUT ${binary}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${run} --to binary ${form} ${binary}
    DEPENDS ${form} ${formconv}
    COMMENT "Compiling the form ${stem} for ${target}")
  add_custom_command(OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${binary} -DOUTPUT=${source} -DRESOURCE=${resource}
            -P ${_OGLVIEW_EMBED_FORM_SCRIPT}
    DEPENDS ${binary} ${_OGLVIEW_EMBED_FORM_SCRIPT}
    COMMENT "Embedding the form ${stem} as the resource ${resource}")

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    # An object in an archive would be left out by the linker, its
    # registration with it: the programs get the object itself.
    add_library(${target}_${stem}_form OBJECT ${source})
    target_link_libraries(${target}_${stem}_form PRIVATE $<TARGET_PROPERTY:${target},LINK_LIBRARIES>)
    target_sources(${target} INTERFACE $<TARGET_OBJECTS:${target}_${stem}_form>)
  else()
    target_sources(${target} PRIVATE ${source})
  endif()
endfunction()
