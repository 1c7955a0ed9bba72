# cmake -DGENERATOR=<velmora-set> -DFONTS=<font folder> -DWORK=<folder> -P RepeatableSet.cmake
# Writes the game's demo set twice and fails unless both runs gave the same
# files, byte for byte.
foreach(run first second)
  file(REMOVE_RECURSE "${WORK}/${run}")
  execute_process(COMMAND "${GENERATOR}" "${WORK}/${run}" "${FONTS}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "velmora-set failed in the ${run} run: ${result}")
  endif()
  file(GLOB_RECURSE ${run}_files RELATIVE "${WORK}/${run}" "${WORK}/${run}/*")
  list(SORT ${run}_files)
endforeach()
if(NOT first_files STREQUAL second_files)
  message(FATAL_ERROR "The runs wrote different files")
endif()
foreach(name ${first_files})
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/first/${name}" "${WORK}/second/${name}"
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${name} differs between two runs")
  endif()
endforeach()
