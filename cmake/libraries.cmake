# pixmora_library(NAME [ROOT path...] SOURCES file... [QT] [APART file... | SEPARATE]): one of the
# project's static libraries, declared once so that none misses what they all get:
# - its include roots (pixmora_include_root): a folder the library holds alone, or, in a
#   folder it shares with another library, each of its headers by name, so that a
#   target sees only the headers of the libraries it links (a library of no headers,
#   such as a main, has none);
# - the common headers precompiled (pixmora_pch), with Qt's when it says QT;
# - its files compiled in batches (pixmora_unity); APART names the files that keep
#   helpers of the same names as their neighbours' and compile alone, SEPARATE keeps
#   every file alone (engines whose files each use the short names of their domain,
#   as the imaging library's codecs do).
# QT: the library uses Qt Widgets: it links them and runs moc over the headers listed
# with its sources (pixmora_moc). A library that gathers sources from several
# folders adds them with target_sources; they are batched too.
function(pixmora_library name)
  cmake_parse_arguments(PARSE_ARGV 1 lib "QT;SEPARATE" "" "ROOT;SOURCES;APART")
  if(NOT lib_SOURCES OR lib_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pixmora_library(${name}): SOURCES are needed; unknown: ${lib_UNPARSED_ARGUMENTS}")
  endif()
  add_library(${name} STATIC ${lib_SOURCES})
  foreach(root IN LISTS lib_ROOT)
    pixmora_include_root(${name} ${root})
  endforeach()
  if(lib_QT)
    pixmora_moc(${name})
    target_link_libraries(${name} PUBLIC Qt6::Widgets)
    pixmora_pch(${name} QT)
  else()
    pixmora_pch(${name})
  endif()
  if(NOT lib_SEPARATE)
    pixmora_unity(${name})
  endif()
  if(lib_APART)
    set_source_files_properties(${lib_APART} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
