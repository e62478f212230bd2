# pixmora_include_root(TARGET PATH [SCOPE]): the headers under PATH (a folder of the
# tree) become reachable as "PATH/..." to TARGET and, unless SCOPE is PRIVATE, to what links
# it; nothing else of the tree does: each root is a folder of the build holding one link to
# PATH. So a layer includes only the layers it links.
function(pixmora_include_root target path)
  string(MAKE_C_IDENTIFIER "${path}" key)
  set(root "${PROJECT_BINARY_DIR}/include/${key}")
  if(NOT EXISTS "${root}/${path}")
    get_filename_component(parent "${root}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${path}" "${root}/${path}" SYMBOLIC)
  endif()
  # ARGC, not ARGV2 alone: a caller's own ARGV2 would show through.
  set(scope PUBLIC)
  if(ARGC GREATER 2)
    set(scope ${ARGV2})
  endif()
  target_include_directories(${target} ${scope} "${root}")
endfunction()
