# Run after a test program is built: lists its GoogleTest suites and writes a
# ctest file registering one test per suite, named "<program>:<suite>" and run
# as --gtest_filter=<suite>.*. One process per suite instead of per test: a
# sanitized program spends far longer starting and stopping than most of its
# tests take.
#
# -D TEST_PROGRAM=<path> -D TEST_EMULATOR=<run_test.sh> -D TEST_NAME=<program>
# -D CTEST_FILE=<output> -D WORKING_DIR=<dir>
execute_process(
  COMMAND "${TEST_EMULATOR}" "${TEST_PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_PROGRAM} --gtest_list_tests failed (${result}):\n${listing}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(count 0)
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end in "." (a comment may follow).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_")
      continue()
    endif()
    set(name "${TEST_NAME}:${suite}")
    string(APPEND script
      "add_test([==[${name}]==] [==[${TEST_EMULATOR}]==] [==[${TEST_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==])\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${TEST_PROGRAM} lists no test suites")
endif()
file(WRITE "${CTEST_FILE}" "${script}")
