# Runs one scenario script through the game, headless from a fresh data folder, and checks the
# exit status: 0, or the one the script's first line names ("# exit: N"). A line "# scene: NAME"
# among the first three starts the game in that scene instead of the start scene; a line
# "# level: N" there starts it with --level N (the level race at once).
#   cmake -DGAME=path/to/nitrobrawl -DSCRIPT=file.nbs -DDATA=folder -P run_scenario.cmake
file(STRINGS ${SCRIPT} head LIMIT_COUNT 3)
list(GET head 0 first)
set(expected 0)
if(first MATCHES "^# exit: ([0-9]+)")
  set(expected ${CMAKE_MATCH_1})
endif()
set(scene_args "")
foreach(line ${head})
  if(line MATCHES "^# scene: ([^ ]+)")
    list(APPEND scene_args --scene ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# level: ([0-9]+)")
    list(APPEND scene_args --level ${CMAKE_MATCH_1})
  endif()
endforeach()
execute_process(COMMAND ${GAME} --headless --data-dir ${DATA} --fresh-data ${scene_args} --script ${SCRIPT}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status STREQUAL "${expected}")
  message(FATAL_ERROR "${SCRIPT}: the game exited with ${status}, expected ${expected}")
endif()
