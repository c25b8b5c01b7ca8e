# The Debian package, from the same install rules as `cmake --install`:
#   cpack -G DEB --config build-release/CPackConfig.cmake   (or: cd build-release && cpack -G DEB)
# Its dependencies are found by dpkg-shlibdeps from the programs' libraries.
set(CPACK_PACKAGE_NAME terravigil)
set(CPACK_PACKAGE_VENDOR "Progetto Terravigil")
set(CPACK_PACKAGE_CONTACT "Progetto Terravigil <terravigil@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ELF antenna station: acquisition, recording and analysis")
set(CPACK_PACKAGE_DESCRIPTION
    "Desktop station software for an electromagnetic antenna used in research on electromagnetic\n precursors of earthquakes: live signal, spectrum and band meters from the acquisition board,\n one text file per day, playback, offline analysis and day overviews.")
set(CPACK_PACKAGE_FILE_NAME "terravigil_${PROJECT_VERSION}")
# The systemd unit names the programs where the package puts them.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)
include(CPack)
