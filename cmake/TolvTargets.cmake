# Shared helpers for the project's targets: one static library per code
# folder, one test program per test folder, one benchmark program per
# benchmark folder.

function(tolv_link_clang_thread_sanitizer)
  # clang++ links ThreadSanitizer's runtime together with its C++ part, whose
  # operator new and delete clash with the engine heap's
  # (engine/core/MemoryManager.cpp). Programs link the runtime alone, as the
  # C driver does; their operator new, the heap's or the C++ library's,
  # takes its memory from the runtime's malloc, as under GCC, whose shared
  # runtime the program's own operators override. Libraries leave the
  # runtime to the program that loads them.
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libclang_rt.tsan-${CMAKE_SYSTEM_PROCESSOR}.a
    OUTPUT_VARIABLE runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${runtime}")
    message(FATAL_ERROR "clang's ThreadSanitizer runtime ${runtime} is missing")
  endif()
  set(program "$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>")
  add_link_options("$<${program}:-fno-sanitize-link-runtime>"
    "$<${program}:-Wl,--whole-archive,${runtime},--no-whole-archive,--dynamic-list=${runtime}.syms>"
    "$<${program}:-lpthread>" "$<${program}:-lrt>" "$<${program}:-lm>" "$<${program}:-ldl>")
endfunction()

function(tolv_apply_global_flags)
  add_compile_options(-Wall -Wextra)
  if(TOLV_LINKER)
    add_link_options(-fuse-ld=${TOLV_LINKER})
  endif()
  if(TOLV_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
  endif()
  if(TOLV_SANITIZE)
    list(JOIN TOLV_SANITIZE "," sanitizers)
    add_compile_options(-fsanitize=${sanitizers} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${sanitizers})
    if("thread" IN_LIST TOLV_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      tolv_link_clang_thread_sanitizer()
    endif()
    if("address" IN_LIST TOLV_SANITIZE)
      # CTest starts every test in a process of its own; a position-independent
      # program of this size spends about a fifth of such a short run on its
      # start-up relocations, which a fixed-address program does not need.
      add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>")
    endif()
    if("undefined" IN_LIST TOLV_SANITIZE)
      add_compile_options(-fno-sanitize-recover=undefined)
    endif()
  endif()
endfunction()

# Batched libraries built with clang read a precompiled header of standard
# headers. GCC 12 reports warnings inside libstdc++ when it reads them from a
# precompiled header (-Warray-bounds in std::string's operator+) that it
# keeps quiet about when it parses them, which -Werror turns into errors.
if(TOLV_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(TOLV_STANDARD_HEADERS_PCH ON)
else()
  set(TOLV_STANDARD_HEADERS_PCH OFF)
endif()

# tolv_unity_build(<target> [OWN_PCH])
# With TOLV_UNITY_BUILD, compiles the target's sources a few at a time in
# one translation unit each: the headers they share are read once per batch
# instead of once per file, and with TOLV_STANDARD_HEADERS_PCH the standard
# headers most of them use once for all the libraries. Names local to a file
# (anonymous namespaces, static functions, macros) then share a scope with
# the other files of its batch and must not clash. A target compiled with
# code generation options the other libraries do not share cannot read
# their precompiled header and makes its own: OWN_PCH.
function(tolv_unity_build target)
  cmake_parse_arguments(ARG "OWN_PCH" "" "" ${ARGN})
  if(NOT TOLV_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  if(NOT TOLV_STANDARD_HEADERS_PCH)
    return()
  endif()
  if(ARG_OWN_PCH)
    target_precompile_headers(${target} PRIVATE ${TOLV_STANDARD_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM tolv_standard_headers)
  endif()
endfunction()

# The standard headers that the libraries' batches spend the most time
# parsing (clang's -ftime-trace over the heaviest batches). Headers that only
# a few sources include are left out: they cost little to parse where used.
set(TOLV_STANDARD_HEADERS
  <algorithm> <atomic> <chrono> <cmath> <condition_variable> <deque> <functional> <map> <memory> <mutex>
  <optional> <set> <string> <string_view> <thread> <unordered_map> <unordered_set> <vector>)

# tolv_add_standard_headers_pch()
# With TOLV_STANDARD_HEADERS_PCH, parses TOLV_STANDARD_HEADERS once into a
# precompiled header that the batched libraries read (tolv_unity_build)
# instead of parsing those headers in every batch. Called once the compile
# options that every library shares are set: a precompiled header is read
# only under the options it was made with.
function(tolv_add_standard_headers_pch)
  if(NOT TOLV_STANDARD_HEADERS_PCH)
    return()
  endif()
  # CMake makes a target's precompiled header only for a target with a source.
  set(source "${CMAKE_CURRENT_BINARY_DIR}/tolv_standard_headers.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// Carries the libraries' precompiled standard headers.\n")
  add_library(tolv_standard_headers OBJECT "${source}")
  target_precompile_headers(tolv_standard_headers PRIVATE ${TOLV_STANDARD_HEADERS})
endfunction()

# tolv_library(<target> [DEPENDS <libs...>])
# Builds every .cpp of the calling folder and its subfolders into a static
# library whose headers are reached as "<folder>/<Header>.h" from the engine
# root. A subfolder with a CMakeLists.txt of its own is a library of its own
# and is left out, with everything below it.
function(tolv_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(own_list ${own_lists})
    get_filename_component(own_folder "${own_list}" DIRECTORY)
    set(kept)
    foreach(source ${sources})
      string(FIND "${source}" "${own_folder}/" at)
      if(NOT at EQUAL 0)
        list(APPEND kept "${source}")
      endif()
    endforeach()
    set(sources ${kept})
  endforeach()
  add_library(${target} STATIC ${sources})
  tolv_unity_build(${target})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/engine")
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
endfunction()

# tolv_game_library(<target> [DEPENDS <libs...>])
# A library of the game: as tolv_library, but its own headers are reached as
# "game/<folder>/<Header>.h" from the repository root, so they never shadow
# an engine header of the same folder name. The game's folders form a ladder
# like the engine's, each library linking only those below it, so a program
# names tolv_game_app and gets the others in order.
function(tolv_game_library target)
  tolv_library(${target} ${ARGN})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
endfunction()

# The tests' XDG_RUNTIME_DIR, a private folder of the build tree. Where the
# variable is not set (a machine without a desktop session), every start of
# SDL's video probes for a Wayland display, and libwayland-client prints
# "error: XDG_RUNTIME_DIR is invalid or not set in the environment." for it.
set(TOLV_TEST_RUNTIME_FOLDER "${CMAKE_BINARY_DIR}/test-runtime")
file(MAKE_DIRECTORY "${TOLV_TEST_RUNTIME_FOLDER}")
file(CHMOD "${TOLV_TEST_RUNTIME_FOLDER}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# The GL driver's shader cache of the GoogleTest suites (TolvGTestSuites.cmake)
# and the programs they start, a folder of the build tree. Software GL
# compiles each shader it meets to machine code, about a fifth of the
# processor time of a GL test; a test that gives its process a home folder of
# its own (the demo set's sandbox) would otherwise start with an empty cache
# every time. The cache holds compiled code only: every picture is the same
# with it or without.
set(TOLV_TEST_SHADER_CACHE "${CMAKE_BINARY_DIR}/mesa-shader-cache")

# tolv_add_gtest_suites(<target> LABELS <labels...> [PER_CASE <suites...>] [ALONE <suites...>]
#                       [TIMEOUT <seconds>] [COST <weight>] [NAME_PREFIX <text>])
# Registers the GoogleTest program <target> with CTest: a sanitizer build's
# start-up and leak check cost more than most suites, so a few suites share
# one process (cmake/TolvGTestSuites.cmake says which). The list is read from
# the program after every link. Suites under ALONE keep a process of their
# own, for suites that depend on process-wide state another suite changes;
# suites under PER_CASE get one process per case, for cases that depend on
# process-wide state no earlier case may have set. Suites are named by
# themselves, after NAME_PREFIX where given, so a suite name is used by one
# program only, or the programs that share it have prefixes. TIMEOUT (300 s
# unless given) and COST (CTest starts costlier tests first) apply to each.
function(tolv_add_gtest_suites target)
  cmake_parse_arguments(ARG "" "TIMEOUT;COST;NAME_PREFIX" "LABELS;PER_CASE;ALONE" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  list(JOIN ARG_PER_CASE "," per_case)
  list(JOIN ARG_ALONE "," alone)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}"
      "-DEXECUTABLE=$<TARGET_FILE:${target}>"
      "-DWORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}"
      "-DLABELS=${ARG_LABELS}"
      "-DTIMEOUT=${ARG_TIMEOUT}"
      "-DCOST=${ARG_COST}"
      "-DRUNTIME_FOLDER=${TOLV_TEST_RUNTIME_FOLDER}"
      "-DSHADER_CACHE=${TOLV_TEST_SHADER_CACHE}"
      "-DPER_CASE=${per_case}"
      "-DALONE=${alone}"
      "-DNAME_PREFIX=${ARG_NAME_PREFIX}"
      "-DOUTPUT=${tests_file}"
      -P "${PROJECT_SOURCE_DIR}/cmake/TolvGTestSuites.cmake"
    VERBATIM)
  # Relinking is what refreshes the list.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/TolvGTestSuites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE "${include_file}"
    "if(EXISTS \"${tests_file}\")\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# tolv_add_test_sources(<target> <sources...>)
# Adds test files to the test program <target>. With TOLV_UNITY_BUILD they
# compile a few at a time like the libraries, but each inside a namespace of
# its own (cmake/TolvTestBatch.cmake writes the batches), so their local
# fixtures and helpers may share names freely and a file added to a folder
# cannot break another by landing in its batch.
function(tolv_add_test_sources target)
  if(NOT TOLV_UNITY_BUILD)
    target_sources(${target} PRIVATE ${ARGN})
    return()
  endif()
  set(sources "")
  foreach(source ${ARGN})
    get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND sources "${source}")
  endforeach()
  list(SORT sources)
  set(batch_size 8)
  list(LENGTH sources count)
  set(first 0)
  set(index 0)
  while(first LESS count)
    list(SUBLIST sources ${first} ${batch_size} members)
    set(batch "${CMAKE_CURRENT_BINARY_DIR}/${target}_batches/batch_${index}.cpp")
    list(JOIN members "|" joined)
    add_custom_command(OUTPUT "${batch}"
      COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${batch}" "-DSOURCES=${joined}" "-DROOT=${PROJECT_SOURCE_DIR}/tests"
        -P "${PROJECT_SOURCE_DIR}/cmake/TolvTestBatch.cmake"
      DEPENDS ${members} "${PROJECT_SOURCE_DIR}/cmake/TolvTestBatch.cmake"
      COMMENT "Batching ${target} test files (${index})"
      VERBATIM)
    target_sources(${target} PRIVATE "${batch}")
    math(EXPR first "${first} + ${batch_size}")
    math(EXPR index "${index} + 1")
  endwhile()
  # The batches live in the build tree; a file's includes relative to its
  # own folder must still be found.
  set(folders "")
  foreach(source ${sources})
    get_filename_component(folder "${source}" DIRECTORY)
    list(APPEND folders "${folder}")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  target_include_directories(${target} PRIVATE ${folders})
endfunction()

# tolv_test_folder(<name> DEPENDS <libs...> [PER_CASE <suites...>] [ALONE <suites...>]
#                  [TIMEOUT <seconds>] [COST <weight>] [ROOMS <subfolders...>])
# Every *Test.cpp of the folder and of its ROOMS subfolders (which mirror
# the code's own folders) goes into <name>_tests; every *Test.cpp of its
# threads/ subfolder goes into <name>_threads_tests, labelled "threads" so
# that the ThreadSanitizer build runs exactly those. PER_CASE as for
# tolv_add_gtest_suites.
function(tolv_test_folder name)
  cmake_parse_arguments(ARG "" "TIMEOUT;COST" "DEPENDS;PER_CASE;ALONE;ROOMS" ${ARGN})
  find_package(GTest REQUIRED)

  file(GLOB plain_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp")
  foreach(room ${ARG_ROOMS})
    file(GLOB room_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${room}/*Test.cpp")
    list(APPEND plain_sources ${room_sources})
  endforeach()
  file(GLOB thread_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/threads/*Test.cpp")
  file(GLOB support_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp")

  foreach(kind plain threads)
    if(kind STREQUAL "plain")
      set(sources ${plain_sources})
      set(target ${name}_tests)
      set(labels ${name})
    else()
      set(sources ${thread_sources})
      set(target ${name}_threads_tests)
      set(labels threads)
    endif()
    if(NOT sources)
      continue()
    endif()
    add_executable(${target} ${support_sources})
    tolv_add_test_sources(${target} ${sources})
    # GoogleTest's header, the heaviest part of each file, is read once for
    # all the test programs.
    target_precompile_headers(${target} REUSE_FROM tolv_test_support)
    target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} tolv_test_support GTest::gtest GTest::gtest_main Threads::Threads)
    tolv_add_gtest_suites(${target} LABELS ${labels} PER_CASE ${ARG_PER_CASE} ALONE ${ARG_ALONE}
      TIMEOUT ${ARG_TIMEOUT} COST ${ARG_COST})
    if(kind STREQUAL "threads")
      add_dependencies(threads_tests ${target})
    endif()
  endforeach()
endfunction()

# tolv_bench_folder(<name> DEPENDS <libs...>)
# Every .cpp of the folder goes into bench_<name>, linked with the shared
# main that prints our time against each peer's as a ratio.
function(tolv_bench_folder name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(bench_${name} ${sources})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPENDS} tolv_bench_main)
  set_property(GLOBAL APPEND PROPERTY TOLV_BENCH_PROGRAMS bench_${name})
endfunction()

# tolv_link_sanitizer_defaults()
# In a sanitized build, links the sanitizers' defaults (SanitizerDefaults.cpp)
# into every program made so far, tests, tools and the game alike: the tests
# run them all under the sanitizers, and a program left without them meets
# the faults those defaults keep away. Called once every folder is added.
function(tolv_link_sanitizer_defaults)
  if(NOT TOLV_SANITIZE)
    return()
  endif()
  add_library(tolv_sanitizer_defaults OBJECT "${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.cpp")
  # The runtimes read these before they start, and a program built without
  # the sanitizers (vitrel_es2_probe) links them as well.
  target_compile_options(tolv_sanitizer_defaults PRIVATE -fno-sanitize=all)
  set(folders "${PROJECT_SOURCE_DIR}")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        target_link_libraries(${target} PRIVATE tolv_sanitizer_defaults)
      endif()
    endforeach()
    get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
  endwhile()
endfunction()
