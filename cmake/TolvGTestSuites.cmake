# Run after a test program is linked (cmake -P): asks the program for its
# test cases and writes the CTest file that registers one test per suite,
# run as a single process with --gtest_filter=<suite>.*. Suites named in
# PER_CASE keep one process per case; they rely on process-wide state that a
# case before them would already have set.
#
# Inputs (-D): EXECUTABLE, WORKING_DIRECTORY, LABELS, TIMEOUT, PER_CASE
# (suites separated by ","), OUTPUT.
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND "${EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}")
endif()

string(REPLACE "," ";" per_case_suites "${PER_CASE}")
string(REPLACE ";" "\\;" labels "${LABELS}")
set(script "")
set(listed_suites "")

# add_test and set_tests_properties for one CTest test running <filter>.
macro(register_test name filter)
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES"
    " WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
    " LABELS [==[${labels}]==] TIMEOUT ${TIMEOUT})\n")
endmacro()

# Suite lines end in "." (then perhaps "  # TypeParam = ..."); case lines
# are indented by two spaces (then perhaps "  # GetParam() = ...").
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ #]+)" AND suite)
    set(test "${CMAKE_MATCH_1}")
    if(test MATCHES "^DISABLED_" OR suite MATCHES "^DISABLED_|/DISABLED_")
      continue()
    endif()
    if(suite IN_LIST per_case_suites)
      register_test("${suite}.${test}" "${suite}.${test}")
    elseif(NOT suite IN_LIST listed_suites)
      list(APPEND listed_suites "${suite}")
      register_test("${suite}" "${suite}.*")
    endif()
  endif()
endforeach()

file(WRITE "${OUTPUT}" "${script}")
