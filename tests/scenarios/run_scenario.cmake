# Runs one scenario script through the game, headless from a fresh data folder, and checks the
# exit status: 0, or the one the script's first line names ("# exit: N").
#   cmake -DGAME=path/to/nitrobrawl -DSCRIPT=file.nbs -DDATA=folder -P run_scenario.cmake
file(STRINGS ${SCRIPT} first LIMIT_COUNT 1)
set(expected 0)
if(first MATCHES "^# exit: ([0-9]+)")
  set(expected ${CMAKE_MATCH_1})
endif()
execute_process(COMMAND ${GAME} --headless --data-dir ${DATA} --fresh-data --script ${SCRIPT}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status STREQUAL "${expected}")
  message(FATAL_ERROR "${SCRIPT}: the game exited with ${status}, expected ${expected}")
endif()
