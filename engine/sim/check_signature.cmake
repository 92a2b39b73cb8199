# Runs one seeded batch of the simulator (the default one, or SIM_ARGS) and
# compares its signature with the recorded one (EXPECTED, or the contents of
# SIGNATURE_FILE); every game must finish.
if(DEFINED SIM_ARGS)
  separate_arguments(args UNIX_COMMAND "${SIM_ARGS}")
else()
  set(args "")
endif()
execute_process(COMMAND ${SIM} ${args} --json --quiet
                OUTPUT_VARIABLE output RESULT_VARIABLE status)
string(REGEX MATCH "\"signature\":\"([0-9a-f]+)\"" found "${output}")
set(actual "${CMAKE_MATCH_1}")
if(NOT status EQUAL 0)
  string(REGEX MATCH "\"summary\":true[^\n]*" summary "${output}")
  message(FATAL_ERROR "Not every game of the run \"${SIM_ARGS}\" finished (exit status ${status}): ${summary}")
endif()
if(DEFINED EXPECTED)
  set(expected "${EXPECTED}")
  set(where "engine/sim/CMakeLists.txt")
else()
  file(READ ${SIGNATURE_FILE} expected)
  string(STRIP "${expected}" expected)
  set(where "${SIGNATURE_FILE}")
endif()
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "The engine's behaviour changed: the run \"${SIM_ARGS}\" signs ${actual}, "
                      "${where} records ${expected}. If the change is meant, say why in the commit "
                      "and write ${actual} there.")
endif()
message(STATUS "signature ${actual} as recorded")
