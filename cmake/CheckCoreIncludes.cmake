# Fails when a file of the game core includes anything but the core's own
# folders and the C++ standard library: the core runs without the window,
# so that the simulator, the tests and every front end can run it. A part
# built on the core alone (the synthesiser) is checked the same way, with
# its own folder added to FOLDERS and named in PART.
#
#   cmake -DFOLDERS="scene;game;..." -DFILES="..." -DROOT=<source dir> [-DPART=audio] -P CheckCoreIncludes.cmake
list(JOIN FOLDERS "|" folders)
list(JOIN FOLDERS ", " shownFolders)
set(problems)
foreach(file IN LISTS FILES)
  file(RELATIVE_PATH shown ${ROOT} ${file})
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    # "folder/Name.h" for one of the core's folders, or a standard header: a
    # bare lower-case name such as <cstdint>.
    if(NOT line MATCHES "include[ \t]*(\"(${folders})/[^\"]+\"|<[a-z_]+>)")
      string(STRIP "${line}" line)
      list(APPEND problems "${shown}: ${line}")
    endif()
  endforeach()
endforeach()
if(problems)
  list(JOIN problems "\n  " text)
  if(PART)
    set(part "The ${PART} folder")
  else()
    set(part "The game core")
  endif()
  message(FATAL_ERROR "${part} includes headers from outside it:\n  ${text}\n"
                      "${part} (${shownFolders}) may include only those folders and the standard library.")
endif()
