# Plug-in components: shared objects named *.pxc that the program loads at run time.

# pixmora_component(TARGET SOURCE...): a MODULE library TARGET.pxc that exports
# only what it marks (hidden visibility) and whose closing unloads it (no
# unique symbols keep it mapped).
function(pixmora_component target)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".pxc"
                        C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-fno-gnu-unique>)
endfunction()

# pixmora_component_unsanitized(TARGET): TARGET is built without the sanitizers'
# flags of the sanitized build (for plug-ins that fault on purpose, whose
# faults must stay their own).
function(pixmora_component_unsanitized target)
  foreach(property COMPILE_OPTIONS LINK_OPTIONS)
    get_target_property(options ${target} ${property})
    if(options)
      list(FILTER options EXCLUDE REGEX "^-fsanitize|^-fno-sanitize")
      set_target_properties(${target} PROPERTIES ${property} "${options}")
    endif()
  endforeach()
endfunction()

# pixmora_component_resources(TARGET TYPE NAME FILE [TYPE NAME FILE ...]): packs the
# files into TARGET's read-only ELF section ".pxrsrc" (platform/resource_table.h),
# which the program reads without loading the plug-in. TYPE is bitmap, icon, cursor,
# anicursor or a named type of four upper-case letters (PIPL); NAME a name or #N.
function(pixmora_component_resources target)
  set(args ${ARGN})
  set(files)
  list(LENGTH args count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 2 ${last} 3)
    list(GET args ${i} file)
    list(APPEND files ${file})
  endforeach()
  set(blob "${CMAKE_CURRENT_BINARY_DIR}/${target}.pxrsrc")
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_pxrsrc.cpp")
  add_custom_command(OUTPUT "${blob}" COMMAND pxrsrc-pack "${blob}" ${args}
                     DEPENDS pxrsrc-pack ${files} VERBATIM)
  file(WRITE "${source}.in"
       "// Generated: the resource section of ${target}.\n"
       "__asm__(\".pushsection .pxrsrc,\\\"a\\\",@progbits\\n\"\n"
       "        \".incbin \\\"${blob}\\\"\\n\"\n"
       "        \".popsection\\n\");\n")
  configure_file("${source}.in" "${source}" COPYONLY)
  set_source_files_properties("${source}" PROPERTIES OBJECT_DEPENDS "${blob}")
  target_sources(${target} PRIVATE "${source}" "${blob}")
endfunction()
