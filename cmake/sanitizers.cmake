# The ASan+UBSan build (PIXMORA_SANITIZE) and the fuzz build (PIXMORA_FUZZ).
if(PIXMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(PIXMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PIXMORA_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# pixmora_sanitized(TARGET): a program of a sanitized build carries the leak
# checker's suppressions (see lsan_suppressions.cpp); other builds are unchanged.
function(pixmora_sanitized target)
  if(PIXMORA_SANITIZE OR PIXMORA_FUZZ)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/lsan_suppressions.cpp)
  endif()
endfunction()
