# Runs `[LAUNCHER] SIM --wav OUT SCRIPT` and fails unless it exits with 0,
# prints nothing on standard error and writes a WAV whose SHA-256 is the
# first word of the file EXPECTED.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${LAUNCHER} ${SIM} --wav ${OUT} ${SCRIPT}
  OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status STREQUAL "0" OR NOT errors STREQUAL "")
  message(FATAL_ERROR "${SIM} exited with ${status}:\n${errors}")
endif()
file(SHA256 ${OUT} actual)
file(STRINGS ${EXPECTED} expected LIMIT_COUNT 1)
string(REGEX MATCH "^[0-9a-f]+" expected "${expected}")
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "${OUT} has SHA-256 ${actual}, expected ${expected}")
endif()
