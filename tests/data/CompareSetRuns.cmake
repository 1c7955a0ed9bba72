# cmake -DGENERATOR=<velmora-set> -DSET=<the build's set> -DFONTS=<font folder>
#       -DSCRATCH=<folder to write into> -P CompareSetRuns.cmake
# Writes the set again into SCRATCH and fails unless both runs hold the same
# files with the same bytes.
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${GENERATOR}" "${SCRATCH}" "${FONTS}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "velmora-set failed: ${result}")
endif()

file(GLOB_RECURSE first RELATIVE "${SET}" "${SET}/*")
file(GLOB_RECURSE second RELATIVE "${SCRATCH}" "${SCRATCH}/*")
# The build places the game program beside its data, as an installation would.
list(REMOVE_ITEM first velmora)
list(SORT first)
list(SORT second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the runs wrote different files:\n${first}\n---\n${second}")
endif()
foreach(name IN LISTS first)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SET}/${name}" "${SCRATCH}/${name}"
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${name} differs between two runs")
  endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")
