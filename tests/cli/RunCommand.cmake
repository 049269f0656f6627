# Runs PROGRAM with ARGS (separated by |) in a session without a display and
# checks its exit status and both output streams.
#   STATUS          the exit status expected
#   STDOUT, STDERR  regular expressions the whole of each stream must match
#   STDIN           text for standard input (none when not given)
#   ENV             NAME=VALUE settings (separated by |) on top
#   WORKDIR         where it runs
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "|" ";" settings "${ENV}")
set(work ${WORKDIR})
file(MAKE_DIRECTORY ${work}/runtime)
# No X server, no Wayland compositor, and Qt left to choose its platform.
set(environment --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=WAYLAND_SOCKET --unset=QT_QPA_PLATFORM
    XDG_RUNTIME_DIR=${work}/runtime ${settings})

set(input)
if(DEFINED STDIN)
  file(WRITE ${work}/stdin.txt "${STDIN}")
  set(input INPUT_FILE ${work}/stdin.txt)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ${PROGRAM} ${args}
                WORKING_DIRECTORY ${work} ${input}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)

set(failures)
if(NOT status STREQUAL STATUS)
  string(APPEND failures "exit status ${status}, expected ${STATUS}\n")
endif()
foreach(stream out err)
  string(TOUPPER "STD${stream}" expected)
  if(NOT "${${stream}}" MATCHES "^${${expected}}$")
    string(APPEND failures "standard ${stream}:\n${${stream}}\ndoes not match:\n${${expected}}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${PROGRAM} ${args}:\n${failures}")
endif()
