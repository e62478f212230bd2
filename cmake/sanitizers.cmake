# The ASan+UBSan build (PIXMORA_SANITIZE), with the libFuzzer targets
# (PIXMORA_FUZZ) when it is built with clang.
if(PIXMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
# The ThreadSanitizer build, for what threads of the plug-ins' own may reach
# (Qt itself is not instrumented: a report inside it alone says little).
if(PIXMORA_SANITIZE_THREAD)
  if(PIXMORA_SANITIZE OR PIXMORA_FUZZ)
    message(FATAL_ERROR "PIXMORA_SANITIZE_THREAD goes without PIXMORA_SANITIZE and PIXMORA_FUZZ")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(PIXMORA_FUZZ)
  if(NOT PIXMORA_SANITIZE OR NOT PIXMORA_TESTS OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PIXMORA_FUZZ goes with PIXMORA_SANITIZE, PIXMORA_TESTS and clang (the asan preset)")
  endif()
  # Coverage marks for libFuzzer on every file: the fuzz targets then share
  # the library with the suites, which run as fast with the marks as without.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# pixmora_sanitized(TARGET): a program of a sanitized build carries the leak
# checker's suppressions (see lsan_suppressions.cpp), one of the tsan build
# those of ThreadSanitizer (tsan_suppressions.cpp); other builds are unchanged.
function(pixmora_sanitized target)
  if(PIXMORA_SANITIZE)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/lsan_suppressions.cpp)
  elseif(PIXMORA_SANITIZE_THREAD)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/tsan_suppressions.cpp)
  endif()
endfunction()
