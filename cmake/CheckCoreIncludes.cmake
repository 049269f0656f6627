# Fails when a file of the game core includes anything but the core's own
# folders and the C++ standard library: the core runs without the window,
# so that the simulator, the tests and every front end can run it.
#
#   cmake -DFOLDERS="scene;game;..." -DFILES="..." -DROOT=<source dir> -P CheckCoreIncludes.cmake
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
  message(FATAL_ERROR "The game core includes headers from outside it:\n  ${text}\n"
                      "The core (${shownFolders}) may include only its own folders and the standard library.")
endif()
