# `make deb`: one Debian package of the three programs (cpack -G DEB in a build made with
# CMAKE_INSTALL_PREFIX=/usr). Its dependencies are what dpkg-shlibdeps finds the programs linked against.
set(CPACK_PACKAGE_NAME klaxe)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "KLAXE developers <klaxe@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chain-reaction board game, HPGL to DXF converter, yes/no for scripts")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Three console programs for Linux terminals, with German texts.
klaxe is a two-player chain-reaction board game (6 x 6 cells, Gold against Rubin, each a person or
the computer) in a 40-column colour text screen, with mouse, keyboard, sound and a best list;
xklaxe is the same game in a window of its own, drawn as the colour adapter drew its text mode.
kurvolt converts one HPGL plot file into one DXF drawing file. kwello asks a yes/no question in a
shell script and answers through its exit code.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xklaxe reads its 8 x 16 font from console-data at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS console-data)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
