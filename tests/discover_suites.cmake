# Run after a test program is built: lists its GoogleTest suites and writes a
# ctest file registering them in groups of consecutive suites, each group one
# test run in one process as --gtest_filter=<A>.*:<B>.*:... Starting a process
# is what costs: a sanitized program takes about 0.3 s to start and stop (0.1 s
# unsanitized), longer than most suites take, so one process per suite spent
# more time starting than testing.
#
# A group is named "<program>:<FirstSuite>+<n>" (n more suites follow it; see
# `ctest -N -V` for the filter, and gtest's output names the failing test); a
# test of one suite keeps "<program>:<Suite>". A program of few suites keeps one
# test per suite, so that ctest -j has enough tests to share out; the long
# suites below stay alone, so that none makes its group the last to finish,
# and so do the suites that need a process of their own.
# A group never spans two programs, and suites run together must leave no state
# behind for the next (tests/README.md).
#
# -D TEST_PROGRAM=<path> -D TEST_EMULATOR=<run_test.sh> -D TEST_NAME=<program>
# -D CTEST_FILE=<output> -D WORKING_DIR=<dir>

cmake_policy(VERSION 3.25)

# Suites per group, and the fewest suites a program needs to be grouped.
set(group_size 4)
set(fewest_to_group 12)
# "<program>:<suite>" of the suites that take several seconds, most of all under
# the sanitizers.
set(alone_suites
    app_tests:LangCodec
    app_tests:UndoRandom
    filters_tests:BrowseTest
    rasteron_tests:Data/Corpus
    rasteron_tests:Inflater
    rasteron_tests:Quarters/DeflaterCorpus
    tools_core_tests:Tools/StrokeInvariants)
# The suites that scan or ask whether a scanner is there, each in a process of
# its own: the program's scanner session is the process's. The SANE library is
# chosen and loaded once, and a session ended over a backend that stays loaded
# is not started again (platform/scanner.cpp), so a suite run after one of
# these would find no scanner, or the library another suite chose.
list(APPEND alone_suites
     app_tests:MainStartUpTest
     app_tests:NoSaneTest
     app_tests:ScanSessionTest
     app_tests:ScanTest
     app_tests:StandInTest)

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
set(suites "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end in "." (a comment may follow).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "^DISABLED_")
      list(APPEND suites "${suite}")
    endif()
  endif()
endforeach()
list(LENGTH suites count)
if(count EQUAL 0)
  message(FATAL_ERROR "${TEST_PROGRAM} lists no test suites")
endif()
if(count LESS fewest_to_group)
  set(group_size 1)
endif()

set(script "")
# add_group(<suite>...): one test running the suites given.
function(add_group)
  list(GET ARGN 0 first)
  list(LENGTH ARGN n)
  if(n EQUAL 1)
    set(name "${TEST_NAME}:${first}")
  else()
    math(EXPR more "${n} - 1")
    set(name "${TEST_NAME}:${first}+${more}")
  endif()
  list(TRANSFORM ARGN APPEND ".*")
  list(JOIN ARGN ":" filter)
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_EMULATOR}]==] [==[${TEST_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==])\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

set(group "")
foreach(suite IN LISTS suites)
  if("${TEST_NAME}:${suite}" IN_LIST alone_suites)
    add_group("${suite}")
    continue()
  endif()
  list(APPEND group "${suite}")
  list(LENGTH group n)
  if(n EQUAL group_size)
    add_group(${group})
    set(group "")
  endif()
endforeach()
if(group)
  add_group(${group})
endif()
file(WRITE "${CTEST_FILE}" "${script}")
