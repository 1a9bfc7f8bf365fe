# A Debian package of what `cmake --install` installs: cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rostermill)
set(CPACK_PACKAGE_VENDOR "Rostermill developers")
set(CPACK_PACKAGE_CONTACT "Rostermill developers <rostermill@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://example.org/rostermill")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The first line is the synopsis, the rest the extended description; CPack indents it and
# marks the empty line as Debian's control format wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "editor for the team records of a game's team file
Rostermill opens a team file (WG.WWP) in one window, lists its teams and lets
you rename a team and its eight worms, set its match and deathmatch statistics
and its rank, and save. It writes only the fields you changed, so what the
game wrote meanwhile stays, and keeps numbered safety copies of the file.

The command-line companion rostermill-cli lists, shows and sets teams with the
same checks and messages, for scripts and for machines without a desktop.")
# Library dependencies come from the binaries; the fonts the window is laid out for and
# the Qt platform plugins that show it are not linked, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-qpa-plugins")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The same sources give the same package whenever they are packed: its times are the
# commit's (packaging/cpack_times.cmake).
set(CPACK_ROSTERMILL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack_times.cmake)
include(CPack)
