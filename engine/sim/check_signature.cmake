# Runs the simulator's default seeded batch and compares its signature with
# the one recorded in SIGNATURE; every game must finish.
execute_process(COMMAND ${SIM} --json --quiet
                OUTPUT_VARIABLE output RESULT_VARIABLE status)
string(REGEX MATCH "\"signature\":\"([0-9a-f]+)\"" found "${output}")
set(actual "${CMAKE_MATCH_1}")
if(NOT status EQUAL 0)
  string(REGEX MATCH "\"summary\":true[^\n]*" summary "${output}")
  message(FATAL_ERROR "Not every game of the default run finished (exit status ${status}): ${summary}")
endif()
file(READ ${SIGNATURE_FILE} expected)
string(STRIP "${expected}" expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "The engine's behaviour changed: the default run's signature is ${actual}, "
                      "SIGNATURE records ${expected}. If the change is meant, say why in the commit "
                      "and write ${actual} into engine/sim/SIGNATURE.")
endif()
message(STATUS "signature ${actual} as recorded")
