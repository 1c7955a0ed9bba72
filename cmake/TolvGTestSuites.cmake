# Run after a test program is linked (cmake -P): asks the program for its
# test cases and writes the CTest file that registers them. Under the
# sanitizers a process's start and its leak check at exit cost a second or
# two, more than most suites, so a few suites share one process: one CTest
# test named after its suites ("SuiteA+SuiteB+..."), run with
# --gtest_filter=SuiteA.*:SuiteB.*:... Suites that draw through GL or play
# the demo set take long enough to keep a process of their own, and so do the
# suites named in ALONE, which rely on process-wide state another suite
# changes. Suites named in PER_CASE keep one process per case; they rely on
# process-wide state that a case before them would already have set.
#
# Inputs (-D): EXECUTABLE, WORKING_DIRECTORY, LABELS, TIMEOUT, COST (may be
# empty), PER_CASE and ALONE (suites separated by ","), NAME_PREFIX (put
# before every test's name; may be empty), RUNTIME_FOLDER (the tests'
# XDG_RUNTIME_DIR), SHADER_CACHE (the GL driver's shader cache), OUTPUT.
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
string(REPLACE "," ";" alone_suites "${ALONE}")
# One bracket argument keeps the list whole: its labels stay apart.
set(labels "${LABELS}")
set(script "")
set(listed_suites "")
set(suites_per_process 4)
set(cost "")
if(COST)
  set(cost " COST ${COST}")
endif()
set(own_process_pattern "Gl|^Demo")

# add_test and set_tests_properties for one CTest test running <filter>.
macro(register_test name filter)
  string(APPEND script
    "add_test([==[${NAME_PREFIX}${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${NAME_PREFIX}${name}]==] PROPERTIES"
    " WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
    " LABELS [==[${labels}]==] TIMEOUT ${TIMEOUT}${cost}"
    " ENVIRONMENT [==[XDG_RUNTIME_DIR=${RUNTIME_FOLDER};MESA_SHADER_CACHE_DIR=${SHADER_CACHE}]==])\n")
endmacro()

# Suite lines end in "." (then perhaps "  # TypeParam = ..."); case lines
# are indented by two spaces (then perhaps "  # GetParam() = ...").
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(shared "")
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
      if(suite MATCHES "${own_process_pattern}" OR suite IN_LIST alone_suites)
        register_test("${suite}" "${suite}.*")
      else()
        list(APPEND shared "${suite}")
      endif()
    endif()
  endif()
endforeach()

list(LENGTH shared count)
set(first 0)
while(first LESS count)
  list(SUBLIST shared ${first} ${suites_per_process} group)
  list(JOIN group "+" name)
  list(TRANSFORM group APPEND ".*")
  list(JOIN group ":" filter)
  register_test("${name}" "${filter}")
  math(EXPR first "${first} + ${suites_per_process}")
endwhile()

file(WRITE "${OUTPUT}" "${script}")
