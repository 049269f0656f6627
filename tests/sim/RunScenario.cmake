# Runs one scenario, `[LAUNCHER] SIM NAME.sim`, and compares what it prints:
#   standard output  with NAME.out (required),
#   standard error   with NAME.err (empty when there is no such file),
#   the exit status  with 2 when NAME.err exists, else 0.
# With VARIANT set to an option's name, such as `sounds`, it runs
# `SIM --VARIANT NAME.sim` and compares with NAME.VARIANT.out and .err.
# What the run printed is kept in ACTUAL_DIR for a look or a copy.
cmake_minimum_required(VERSION 3.25)

get_filename_component(name ${SCRIPT} NAME_WLE)
get_filename_component(dir ${SCRIPT} DIRECTORY)
set(options)
if(VARIANT)
  set(options --${VARIANT})
  string(APPEND name .${VARIANT})
endif()
set(expected_out_file ${dir}/${name}.out)
set(expected_err_file ${dir}/${name}.err)

if(NOT EXISTS ${expected_out_file})
  message(FATAL_ERROR "${name}: ${expected_out_file} is missing")
endif()
file(READ ${expected_out_file} expected_out)
set(expected_err "")
set(expected_status 0)
if(EXISTS ${expected_err_file})
  file(READ ${expected_err_file} expected_err)
  set(expected_status 2)
endif()

file(MAKE_DIRECTORY ${ACTUAL_DIR})
execute_process(
  COMMAND ${LAUNCHER} ${SIM} ${options} ${SCRIPT}
  WORKING_DIRECTORY ${ACTUAL_DIR}
  OUTPUT_VARIABLE actual_out
  ERROR_VARIABLE actual_err
  RESULT_VARIABLE actual_status)

file(WRITE ${ACTUAL_DIR}/${name}.out "${actual_out}")
file(WRITE ${ACTUAL_DIR}/${name}.err "${actual_err}")

set(failures "")
foreach(stream out err)
  if(NOT actual_${stream} STREQUAL expected_${stream})
    find_program(DIFF diff)
    set(diff_text "")
    if(DIFF)
      set(expected_file ${ACTUAL_DIR}/${name}.expected.${stream})
      file(WRITE ${expected_file} "${expected_${stream}}")
      execute_process(COMMAND ${DIFF} -u ${expected_file} ${ACTUAL_DIR}/${name}.${stream}
                      OUTPUT_VARIABLE diff_text)
    endif()
    string(APPEND failures "standard ${stream} differs from ${name}.${stream}:\n${diff_text}\n")
  endif()
endforeach()
if(NOT actual_status STREQUAL expected_status)
  string(APPEND failures "exit status ${actual_status}, expected ${expected_status}\n")
endif()
if(failures)
  message(FATAL_ERROR "${name}: ${failures}")
endif()
