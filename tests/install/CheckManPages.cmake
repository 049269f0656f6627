# Every installed man page renders with man, without a single roff warning.

cmake_policy(VERSION 3.25)

find_program(MAN man)
if(NOT MAN)
  message(FATAL_ERROR "man is not installed; it is in scripts/packages-test.txt")
endif()
# The pages of an install under PREFIX, or the PAGES given.
if(NOT PAGES)
  file(GLOB PAGES ${PREFIX}/${MANDIR}/man*/*)
endif()
set(pages ${PAGES})
if(NOT pages)
  message(FATAL_ERROR "no man pages under ${PREFIX}/${MANDIR}")
endif()
foreach(page ${pages})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80
                          ${MAN} --warnings=w -E UTF-8 -l ${page}
                  RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
  if(NOT result EQUAL 0 OR NOT warnings STREQUAL "" OR NOT text MATCHES "NAME.*SYNOPSIS.*DESCRIPTION")
    message(FATAL_ERROR "${page}: status ${result}\n${warnings}")
  endif()
endforeach()
