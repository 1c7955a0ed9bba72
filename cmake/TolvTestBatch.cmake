# Run at build time (cmake -P): writes one translation unit that compiles a
# batch of test files, each inside a namespace of its own, so the fixtures,
# helpers and constants local to one file can never meet another file's.
# The namespaces sit in an anonymous one: a test file's names stay local to
# its batch, as they were to the file.
#
# A file cannot be wrapped with its headers (they would be declared inside
# the namespace), so the batch first includes every header the files name,
# in the order they name them; inside the namespace the include guards make
# the files' own include lines empty.
#
# Inputs (-D): OUTPUT, SOURCES (absolute paths separated by "|"), ROOT (the
# folder the namespaces are named from).
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" sources "${SOURCES}")
set(includes "")
set(bodies "")
foreach(source ${sources})
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    list(FIND includes "${line}" known)
    if(known EQUAL -1)
      list(APPEND includes "${line}")
    endif()
  endforeach()
  file(RELATIVE_PATH name "${ROOT}" "${source}")
  string(REGEX REPLACE "\\.cpp$" "" name "${name}")
  string(MAKE_C_IDENTIFIER "tolv_test_file_${name}" scope)
  string(APPEND bodies "namespace\n{\nnamespace ${scope}\n{\n#include \"${source}\"\n}\n}\n")
endforeach()

list(JOIN includes "\n" include_lines)
file(WRITE "${OUTPUT}" "// Generated from the test files below; edit those.\n${include_lines}\n\n${bodies}")
