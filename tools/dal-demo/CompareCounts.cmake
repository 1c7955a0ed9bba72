# Runs the demo headless on OpenGL and on the Direct3D 11 stand-in for the
# same frames, and fails unless both count the same draw calls and
# primitives.
#   cmake -DDEMO=<dal-demo> -DFRAMES=<n> -P CompareCounts.cmake
foreach(run gl standin)
  if(run STREQUAL "standin")
    set(extra --stand-in)
  else()
    set(extra)
  endif()
  execute_process(COMMAND ${DEMO} --headless ${extra} --frames ${FRAMES}
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
  message("${output}${errors}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the ${run} run ended with ${result}")
  endif()
  string(REGEX MATCH "counts: [^\n]*" ${run}_counts "${output}")
  if(NOT ${run}_counts)
    message(FATAL_ERROR "the ${run} run printed no counts")
  endif()
endforeach()
if(NOT gl_counts STREQUAL standin_counts)
  message(FATAL_ERROR "OpenGL ${gl_counts}, stand-in ${standin_counts}")
endif()
