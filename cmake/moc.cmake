# Qt's meta-object compiler, as build steps of our own rather than AUTOMOC.
#
# AUTOMOC gave each target one step that scanned every source and ran moc over
# all its headers (15 s and more for the platform library), after the libraries
# the target links had been built, and compiled the output apart in a
# mocs_compilation unit; moc also read the whole standard library through the
# compiler's own include folders, two thirds of its time, for nothing it needs.
# Here moc runs once per file, as soon as that file is there, with the target's
# include folders only, and the source that implements the classes includes the
# output at its end ("moc_<header>.cpp", or "<source>.moc" for a source that
# declares a class of its own), so that it compiles in that source's batch.

# pixmora_moc(TARGET [INLINE source...]): moc runs over every header among
# TARGET's sources (each is listed because it declares a Q_OBJECT, Q_GADGET or
# Q_NAMESPACE), taken once the directory that declares TARGET has added them all,
# and over the INLINE sources.
function(pixmora_moc target)
  cmake_parse_arguments(PARSE_ARGV 1 moc "" "" "INLINE")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  file(MAKE_DIRECTORY ${dir})
  target_include_directories(${target} PRIVATE ${dir})
  # A deferred call reads its arguments when it runs: they are written in now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL pixmora_moc_steps [[${target}]] [[${dir}]] [[${moc_INLINE}]])")
endfunction()

# The steps, deferred to the end of the declaring directory: families in its
# subfolders add their sources to the target too. They belong to a target of
# their own that depends on nothing, so that moc need not wait for the
# libraries TARGET links, as the steps of TARGET itself would.
function(pixmora_moc_steps target dir inline)
  set(outputs)
  foreach(source IN LISTS inline)
    get_filename_component(name ${source} NAME_WLE)
    qt6_generate_moc(${source} ${dir}/${name}.moc TARGET ${target})
    list(APPEND outputs ${dir}/${name}.moc)
  endforeach()
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.h$")
      get_filename_component(name ${source} NAME_WLE)
      qt6_generate_moc(${source} ${dir}/moc_${name}.cpp TARGET ${target})
      list(APPEND outputs ${dir}/moc_${name}.cpp)
    endif()
  endforeach()
  add_custom_target(${target}_moc DEPENDS ${outputs})
  add_dependencies(${target} ${target}_moc)
endfunction()

