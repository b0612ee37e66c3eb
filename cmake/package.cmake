# The Debian package, `make deb`: CPack's DEB generator over the install rules,
# in a build of its own (VANTO_PACKAGE on, installed under /usr). Debian links
# its programs against the shared libraries it keeps up to date, so the
# package's programs are dynamic PIEs and their dependencies are taken from
# the libraries they link (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantorum)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vantorum authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multi-player game of planetary empires for BBS systems")
set(CPACK_PACKAGE_DESCRIPTION
    "Vantorum is a turn-based game of planetary empires played through a bulletin\n"
    "board system: up to 15 games of up to 20 planets each, managed through\n"
    "full-screen ANSI menus.\n"
    "\n"
    "This package holds the door (vanto), which a BBS starts for one caller\n"
    "over a telnet socket, a serial line or standard I/O, the nightly turn\n"
    "processor (vanturn) and the sysop's tool (vantool), with the sysop's\n"
    "guide (SYSOP.DOC) and the players' guide (ONLINE.DOC).")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")  # (no ; in the text)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Vantorum authors <authors@vantorum.invalid>")
# comm (BBS and modem programs), not games: Debian keeps games' programs in
# /usr/games, and a door is a BBS's program.
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # vantorum_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)  # install-time prefix /usr (the man pages and examples name it)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
include(CPack)
