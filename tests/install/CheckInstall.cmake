# Installs the build into a fresh PREFIX and checks what landed there:
# exactly the EXPECTED files, icons of the sizes their folders claim, and a
# desktop entry and metainfo that point at the installed program and icon.

cmake_policy(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/SameFiles.cmake)

function(fail text)
  message(FATAL_ERROR "${text}")
endfunction()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  fail("cmake --install failed (${result}):\n${output}")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
expect_same_files("installed tree differs from what a player needs" "${EXPECTED}" "${installed}")

# PNG: the width and height are the two 32-bit words after the IHDR tag.
foreach(size ${ICON_SIZES})
  set(icon ${PREFIX}/${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
  file(READ ${icon} header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 24 8 tag)
  string(SUBSTRING "${header}" 32 8 width)
  string(SUBSTRING "${header}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT tag STREQUAL "49484452" OR NOT width EQUAL size OR NOT height EQUAL size)
    fail("${icon} is not a ${size}x${size} PNG (${width}x${height})")
  endif()
endforeach()

file(STRINGS ${PREFIX}/${DATADIR}/applications/${APP_ID}.desktop desktop)
foreach(line ${desktop})
  if(line MATCHES "^Exec=([^ ]+)")
    set(exec ${CMAKE_MATCH_1})
  elseif(line MATCHES "^Icon=(.+)$")
    set(icon_name ${CMAKE_MATCH_1})
  elseif(line MATCHES "^Categories=(.*)$")
    set(categories ";${CMAKE_MATCH_1}")
  endif()
endforeach()
# Without the main category the menus file the game under "Other".
if(NOT categories MATCHES ";Game;")
  fail("desktop entry is not in the Game category: '${categories}'")
endif()
if(NOT icon_name STREQUAL APP_ID)
  fail("desktop entry names icon '${icon_name}', the icons are installed as ${APP_ID}")
endif()
if(NOT exec STREQUAL "hopwick")
  fail("desktop entry starts '${exec}', not the game")
endif()
if("${BINDIR}/hopwick" IN_LIST EXPECTED AND NOT EXISTS ${PREFIX}/${BINDIR}/${exec})
  fail("desktop entry starts '${exec}', which is not installed in ${BINDIR}")
endif()

# The package takes its version from the project; the metainfo's newest
# release must be that version, or software centres show a stale one.
file(READ ${PREFIX}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<id>${APP_ID}</id>")
  fail("metainfo id is not ${APP_ID}")
endif()
if(NOT metainfo MATCHES "<release version=\"([^\"]+)\"")
  fail("metainfo has no release")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  fail("metainfo's newest release is ${CMAKE_MATCH_1}, the project is ${VERSION}")
endif()

# The installed simulator runs on its own, outside the build tree.
if("${BINDIR}/hopwick-sim" IN_LIST EXPECTED)
  file(WRITE ${PREFIX}.first-tick.txt "tick\nget Tovik.Top\n")
  execute_process(COMMAND ${PREFIX}/${BINDIR}/hopwick-sim ${PREFIX}.first-tick.txt
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT result EQUAL 0 OR NOT output STREQUAL "Tovik.Top 4425\n")
    fail("installed hopwick-sim: status ${result}, output '${output}', errors '${error}'")
  endif()
endif()
