# Runs the scripts of one folder (1.nbs, 2.nbs, ...) as launches of the game, one after another on
# one data folder, headless: the first from an emptied folder, the others on what the launches
# before them left. Passes when every launch exits 0.
#   cmake -DGAME=path/to/nitrobrawl -DLAUNCHES=folder -DDATA=folder -P run_launches.cmake
file(GLOB scripts ${LAUNCHES}/*.nbs)
list(SORT scripts)
set(fresh --fresh-data)
foreach(script ${scripts})
  execute_process(COMMAND ${GAME} --headless --data-dir ${DATA} ${fresh} --script ${script}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${script}:\n${out}${err}")
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${script}: the game exited with ${status}, expected 0")
  endif()
  set(fresh "")
endforeach()
