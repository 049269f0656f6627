# Runs `[LAUNCHER] PROGRAM` and fails unless it exits with 0, prints nothing
# on standard error and prints exactly the file EXPECTED.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${LAUNCHER} ${PROGRAM}
  OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
if(NOT status STREQUAL "0" OR NOT errors STREQUAL "" OR NOT actual STREQUAL expected)
  message(FATAL_ERROR "${PROGRAM} (status ${status}) printed:\n${actual}${errors}\nexpected:\n${expected}")
endif()
