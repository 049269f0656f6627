# Run by CPack on the .deb's staging folder before packing it: turns the
# plain install into Debian's layout. Games go in /usr/games, and the
# package's documentation folder holds the copyright and the changelog.
# A plain `cmake --install` keeps bin/ and installs neither.

set(usr ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})

file(GLOB programs ${usr}/bin/*)
file(MAKE_DIRECTORY ${usr}/games)
foreach(program ${programs})
  get_filename_component(name ${program} NAME)
  file(RENAME ${program} ${usr}/games/${name})
  # As Debian's own packaging strips: no compiler notes left behind.
  execute_process(COMMAND ${CPACK_HOPWICK_STRIP} --remove-section=.comment --remove-section=.note
                          ${usr}/games/${name} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(REMOVE_RECURSE ${usr}/bin)

set(doc ${usr}/share/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${doc})
file(COPY ${CPACK_HOPWICK_DEB_DIR}/copyright DESTINATION ${doc})
# -n: no name or time in the header, so the same changelog gives the same bytes.
execute_process(COMMAND ${CPACK_HOPWICK_GZIP} -9 -n -c ${CPACK_HOPWICK_DEB_DIR}/changelog
                OUTPUT_FILE ${doc}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)

# Whatever the umask of the build: what Debian expects.
file(CHMOD ${usr}/games ${doc} DIRECTORY_PERMISSIONS
     OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD ${doc}/copyright ${doc}/changelog.gz FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
