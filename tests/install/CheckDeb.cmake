# Builds the .deb from the build tree into OUT and checks its control fields
# and contents: the name, version and section, the dependencies apt needs to
# make the game start on a fresh machine, and the files under /usr. Then
# lintian --pedantic must find no error and no warning, and in a tree built
# with Debian's hardening flags (HARDENED) no missing hardening either.

cmake_policy(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/SameFiles.cmake)

function(fail text)
  message(FATAL_ERROR "${text}")
endfunction()

find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  fail("dpkg-deb is not installed: the .deb is made and read with Debian's dpkg")
endif()

file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${OUT}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  fail("cpack failed (${result}):\n${output}")
endif()
# Without dpkg-shlibdeps (or the file tool it needs) CPack only warns and
# leaves the libraries out of Depends.
if(output MATCHES "CPackDeb: [^\n]*(not available|not found)")
  fail("cpack could not work out the library dependencies:\n${output}")
endif()

file(GLOB debs ${OUT}/hopwick_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  fail("expected one hopwick_*.deb in ${OUT}, found: ${debs}")
endif()

function(field name out)
  execute_process(COMMAND ${DPKG_DEB} --field ${debs} ${name}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

field(Package package)
field(Version version)
field(Section section)
field(Depends depends)
field(Recommends recommends)
if(NOT package STREQUAL "hopwick" OR NOT version STREQUAL VERSION OR NOT section STREQUAL "games")
  fail("control says Package '${package}', Version '${version}', Section '${section}'")
endif()
string(REGEX REPLACE " *\\([^)]*\\)" "" names "${depends}")
string(REPLACE ", " ";" names "${names}")
foreach(need ${NEEDED})
  if(NOT need IN_LIST names)
    fail("Depends lacks ${need}: ${depends}")
  endif()
endforeach()

if(NOT recommends MATCHES "(^|, )qt6-wayland($|[ ,])")
  fail("Recommends lacks qt6-wayland: '${recommends}'")
endif()

execute_process(COMMAND ${DPKG_DEB} --contents ${debs}
                OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "\\./usr/[^\n]*[^/\n]\n" files "${listing}")
list(TRANSFORM files REPLACE "^\\./usr/(.*)\n$" "\\1")
expect_same_files("package contents differ" "${EXPECTED}" "${files}")

# The changelog's newest entry is the release being packed.
file(STRINGS ${CHANGELOG} newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^hopwick \\(${VERSION}\\) ")
  fail("the newest entry of ${CHANGELOG} is not version ${VERSION}: ${newest}")
endif()

if(NOT LINTIAN)
  fail("lintian is not installed; it is in scripts/packages-test.txt")
endif()
# -I shows the hardening tags, which are only informational.
execute_process(COMMAND ${LINTIAN} --pedantic -I --fail-on error,warning ${debs}
                RESULT_VARIABLE result OUTPUT_VARIABLE lintian_output ERROR_VARIABLE lintian_errors)
message("lintian --pedantic -I:\n${lintian_output}")
if(NOT result EQUAL 0)
  fail("lintian finds fault with the package (status ${result}):\n${lintian_output}${lintian_errors}")
endif()
if(HARDENED AND lintian_output MATCHES "hardening-no-")
  fail("the package's programs lack hardening:\n${lintian_output}")
endif()
