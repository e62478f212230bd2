# Read by ctest (not cmake) before the tests' folders: from here on every
# test added, whether listed in a CMakeLists.txt, found by
# gtest_discover_tests or written by discover_suites.cmake, requires the
# source_tree fixture, so its cleanup (the check for new files in the source
# tree) runs once all of them have finished, with ctest -j too. The
# fixture's own setup and cleanup, named source_tree.*, are left out.
include_guard(GLOBAL)

# ctest's add_test stays reachable as _add_test. Each argument is passed on
# whole, bracket-quoted: a plain ${ARGN} would split one holding ";".
function(add_test)
  set(call "_add_test(")
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE ${last})
    string(APPEND call " [==[${ARGV${i}}]==]")
  endforeach()
  cmake_language(EVAL CODE "${call})")
  if(NOT ARGV0 MATCHES "^source_tree\\.")
    # Appended to what the test lists itself.
    set_tests_properties("${ARGV0}" PROPERTIES FIXTURES_REQUIRED source_tree)
  endif()
endfunction()
