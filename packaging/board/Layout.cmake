# Run by CPack on the board's staging folder before packing it: Debian 12's
# layout. The units go to /lib/systemd/system, the program is stripped as
# Debian strips, and the documentation folder holds the copyright and the
# changelog the game's package has (one source, two packages).

set(stage ${CPACK_TEMPORARY_DIRECTORY})
set(usr ${stage}${CPACK_PACKAGING_INSTALL_PREFIX})

file(MAKE_DIRECTORY ${stage}/lib/systemd)
file(RENAME ${usr}/lib/systemd/system ${stage}/lib/systemd/system)
file(REMOVE_RECURSE ${usr}/lib)

execute_process(COMMAND ${CPACK_HOPWICK_STRIP} --remove-section=.comment --remove-section=.note
                        ${usr}/bin/hopwick-board COMMAND_ERROR_IS_FATAL ANY)

set(doc ${usr}/share/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${doc})
file(COPY ${CPACK_HOPWICK_DEB_DIR}/copyright DESTINATION ${doc})
execute_process(COMMAND ${CPACK_HOPWICK_GZIP} -9 -n -c ${CPACK_HOPWICK_DEB_DIR}/changelog
                OUTPUT_FILE ${doc}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)

file(GLOB_RECURSE files LIST_DIRECTORIES false ${stage}/*)
file(CHMOD ${files} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(CHMOD ${usr}/bin/hopwick-board FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
file(GLOB_RECURSE folders LIST_DIRECTORIES true ${stage}/*)
foreach(folder ${folders})
  if(IS_DIRECTORY ${folder})
    file(CHMOD ${folder} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
         WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
